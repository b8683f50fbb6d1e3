#pragma once

class QWidget;

namespace plimsworth {

// Esc and Ctrl+W close a window from anywhere in it. A widget that takes these keys for itself (a
// shortcut recorder, say) keeps them while it has the keyboard. While a list is open over the
// window (a combo box's list, a completer, a popup menu), Esc closes only that list.
//
//     WindowCloseKeys::install(settingsWindow);
class WindowCloseKeys {
public:
    static void install(QWidget* window);

    // Makes Esc close the list open over a window (a combo box's list, a completer, a popup menu)
    // and nothing else: no shortcut of the window under it sees the key. For every window that
    // closes (or hides) on Esc; once per application, later calls do nothing.
    static void keepEscapeInOpenLists();
};

} // namespace plimsworth
