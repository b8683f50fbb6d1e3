#pragma once

#include <QPointer>
#include <QWidget>

namespace brindlet {

// Shows one view at a time in a floating window of its own (the onboarding, for one).
//
//     WindowManager::shared().show(new OnboardView);   // takes the view
//     WindowManager::shared().close();
//
// Main thread only.
class WindowManager {
public:
    static WindowManager& shared();

    // Closes the window shown before, if any, then shows `view` (taken over) in a new window: at
    // least 500 x 700, above normal windows, titled with the application's name, centred on the
    // screen, in front. It takes the keyboard only when no window of the application has it, or
    // when the one that has it was shown by the program and not used yet (UntouchedWindow: the
    // main window at start), so it never takes keys from the quick-insert panel or an editor the
    // user is typing into.
    void show(QWidget* view);
    // Closes the window held, if any, and forgets it.
    void close();

    // The window shown last; a window the user closed stays held until the next show() or close().
    QWidget* window() const { return m_window; }

private:
    WindowManager() = default;
    QPointer<QWidget> m_window;
};

} // namespace brindlet
