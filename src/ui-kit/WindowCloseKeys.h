#pragma once

class QWidget;

namespace plimsworth {

// Esc and Ctrl+W close a window from anywhere in it. A widget that takes these keys for itself (a
// shortcut recorder, say) keeps them while it has the keyboard.
//
//     WindowCloseKeys::install(settingsWindow);
class WindowCloseKeys {
public:
    static void install(QWidget* window);
};

} // namespace plimsworth
