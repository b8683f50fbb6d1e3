#include "settings/WindowManager.h"

#include "foundation/Config.h"
#include "ui-kit/desktop/UntouchedWindow.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace brindlet {

WindowManager& WindowManager::shared()
{
    static WindowManager instance;
    return instance;
}

void WindowManager::show(QWidget* view)
{
    close();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setMinimumSize(500, 700);
    window->setWindowTitle(plimsworth::Config::app.name);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view != nullptr) {
        layout->addWidget(view);
    }
    window->resize(window->minimumSize().expandedTo(window->sizeHint()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // In front of everything, but the keyboard stays where the user is typing: while a window of
    // ours has it (the quick-insert panel, an editor in the main window) the new window is shown
    // without being activated, and a click makes it key. A window the program showed by itself
    // and nobody has used yet (the main window just after start) is no one's typing.
    const QWidget* active = QApplication::activeWindow();
    const bool typingElsewhere = (active != nullptr && !plimsworth::UntouchedWindow::isUntouched(active))
        || QApplication::activePopupWidget() != nullptr;
    window->setAttribute(Qt::WA_ShowWithoutActivating, typingElsewhere);
    window->show();
    window->raise();
    if (!typingElsewhere) {
        window->activateWindow();
    }
    m_window = window;
}

void WindowManager::close()
{
    if (m_window != nullptr) {
        m_window->close();
        m_window->deleteLater();
    }
    m_window = nullptr;
}

} // namespace brindlet
