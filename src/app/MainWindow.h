#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QMenu;

namespace brindlet {

class FormatCommands;
class MainView;
class Store;

// The main window, titled "Brindlet": the three columns of MainView, and the menus: File
// ("Quick Note…" when the desktop has no tray, "Settings…", "Quit"), View and Format.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    MainWindow(Store& store, QWidget* parent = nullptr);

    MainView* mainView() const { return m_view; }
    QMenu* fileMenu() const { return m_file; }
    QMenu* formatMenu() const { return m_format; }
    // "Quick Note…": the tray's quick note in a window of its own; shown only without a tray.
    QAction* quickNoteAction() const { return m_quickNote; }
    FormatCommands* formatCommands() const { return m_formatCommands; }

    // Whether the desktop offers a system tray now (asked each time the File menu opens).
    std::function<bool()> desktopHasTray;

    // Brings the window to the front (a reopen request).
    void bringToFront();

private:
    void updateQuickNote();

    MainView* m_view;
    QMenu* m_file = nullptr;
    QMenu* m_format = nullptr;
    QAction* m_quickNote = nullptr;
    FormatCommands* m_formatCommands = nullptr;
};

} // namespace brindlet
