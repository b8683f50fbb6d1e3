/*
 * Builds the main window around a MainView and fills its menu bar. Most actions hand over to
 * shared objects or to the view, so the window itself keeps little state: only the visibility of
 * the quick note action is worked out here, once at construction and again whenever the File menu
 * is about to open.
 */
#include "app/MainWindow.h"

#include "app/FormatCommands.h"
#include "app/MainView.h"
#include "app/QuickNoteWindow.h"
#include "app/RegularView.h"
#include "preferences/Store.h"
#include "settings/ActionManager.h"
#include "settings/SettingsView.h"
#include "ui-kit/desktop/WindowFit.h"

#include <QMenuBar>
#include <QSystemTrayIcon>

namespace brindlet {

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(Store::shared(), parent)
{
}

MainWindow::MainWindow(Store& store, QWidget* parent)
    : QMainWindow(parent)
    , m_view(new MainView(store, this))
{
    setWindowTitle(QStringLiteral("Brindlet"));
    setMinimumSize(900, 560);
    // 1300 x 800, or less where the screen cannot hold that with the title bar.
    plimsworth::WindowFit::install(this, QSize(1300, 800));
    setCentralWidget(m_view);

    // Must be set before updateQuickNote() runs at the end of the constructor, since an empty
    // function there counts as a desktop without a tray.
    desktopHasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_file = file;
    m_quickNote = file->addAction(QStringLiteral("&Quick Note…"), this, [] { QuickNoteWindow::shared().present(); });
    // A tray can come or go while the program runs, so the answer is refreshed just before the
    // menu is seen.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::updateQuickNote);
    QAction* settings = file->addAction(QStringLiteral("Settings…"), this, [] { SettingsView::showWindow(); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // On macOS the menu roles let Qt move this action and Quit into the application menu.
    settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"), this, [] { ActionManager::shared().quit(); });
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* sidebar
        = view->addAction(QStringLiteral("Toggle Sidebar"), m_view->regularView(), &RegularView::toggleSidebar);
    sidebar->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    m_format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    // The menu becomes the parent of the commands object and deletes it.
    m_formatCommands = new FormatCommands(m_format);
    updateQuickNote();
}

void MainWindow::updateQuickNote()
{
    // With a tray the quick note is the tray item's; without one this is the way to it.
    m_quickNote->setVisible(!desktopHasTray || !desktopHasTray());
}

void MainWindow::bringToFront()
{
    if (isMinimized()) {
        // A plain show() would leave a minimised window minimised.
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

} // namespace brindlet
