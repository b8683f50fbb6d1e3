#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace plimsworth {

// A window the program showed by itself (the main window at start), as opposed to one the user
// called up or works in. Until the user presses a key or a mouse button in it, nobody is typing
// there: a window that comes up meanwhile (the first start's onboarding) may take the keyboard
// from it.
//
//     UntouchedWindow::mark(&mainWindow);
//     ...
//     const bool typingThere = !UntouchedWindow::isUntouched(QApplication::activeWindow());
//
// Main thread only.
class UntouchedWindow : public QObject {
    Q_OBJECT
public:
    // From now until the first key or mouse button pressed in `window` (a top-level widget).
    static void mark(QWidget* window);
    // False for a window that was never marked, or that has had the user's input since.
    static bool isUntouched(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UntouchedWindow(QWidget* window);
    bool isInWindow(QObject* receiver) const;

    QPointer<QWidget> m_window;
    bool m_touched = false;
};

} // namespace plimsworth
