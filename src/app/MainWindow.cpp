#include "app/MainWindow.h"

#include "app/MainView.h"
#include "app/RegularView.h"
#include "preferences/Store.h"
#include "settings/ActionManager.h"
#include "settings/SettingsView.h"

#include <QMenuBar>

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
    resize(1300, 800);
    setCentralWidget(m_view);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* settings = file->addAction(QStringLiteral("Settings…"), this, [] { SettingsView::showWindow(); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit"), this, [] { ActionManager::shared().quit(); });
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* sidebar
        = view->addAction(QStringLiteral("Toggle Sidebar"), m_view->regularView(), &RegularView::toggleSidebar);
    sidebar->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
}

void MainWindow::bringToFront()
{
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

} // namespace brindlet
