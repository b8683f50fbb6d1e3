#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brindlet {

// Holds the main window so that a second launch and "Show Main Window" bring the same window
// back, and watches it close: closing it runs the taskbar rule (accessory while the tray item
// exists and "Store.hideDock" is on). The window is held by a guarded pointer: once it is
// destroyed the holder simply has none.
class MainManager : public QObject {
    Q_OBJECT
public:
    static MainManager& shared();
    explicit MainManager(QObject* parent = nullptr);

    QWidget* window() const { return m_window; }
    // Holds `window` (replacing the one held before) and watches it close.
    void setWindow(QWidget* window);

    // The held window is closing: the taskbar rule.
    void windowWillClose();
    // Shows the held window (restored when minimised), raises and activates it. Nothing without
    // a window.
    void makeKeyAndOrderFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace brindlet
