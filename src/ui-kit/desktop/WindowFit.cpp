#include "ui-kit/desktop/WindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace plimsworth {

QSize WindowFit::size(QSize preferred, QSize minimum, QSize available, QMargins frame)
{
    const QSize room(
        available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
    return preferred.boundedTo(room).expandedTo(minimum);
}

QRect WindowFit::moved(const QRect& frame, const QRect& available)
{
    QRect placed = frame;
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    return placed;
}

WindowFit::WindowFit(QWidget* window, QSize preferred)
    : QObject(window)
    , m_window(window)
    , m_preferred(preferred)
{
}

void WindowFit::install(QWidget* window, QSize preferred)
{
    auto* fitter = new WindowFit(window, preferred);
    // Until the window manager has framed it: a title bar of the style's height, no borders.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    fitter->fit(QMargins(0, titleBar, 0, 0));
    window->installEventFilter(fitter);
}

QMargins WindowFit::frameMargins() const
{
    const QRect frame = m_window->frameGeometry();
    const QRect content = m_window->geometry();
    return QMargins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
        frame.bottom() - content.bottom());
}

void WindowFit::fit(QMargins frame)
{
    QScreen* screen = m_window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize size = WindowFit::size(m_preferred, m_window->minimumSize(), available.size(), frame);
    const bool fitsAsItIs = m_window->size() == size && available.contains(QRect(m_window->pos(), size.grownBy(frame)));
    if (fitsAsItIs) {
        return;
    }
    m_window->resize(size);
    // Where the window manager put it, when that holds it; else shifted into the area.
    const QRect outer(m_window->pos(), size.grownBy(frame));
    if (!available.contains(outer)) {
        m_window->move(moved(outer, available).topLeft());
    }
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || !m_window->isVisible()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::WindowActivate:
        break;
    default:
        return false;
    }
    const QMargins frame = frameMargins();
    if (frame.isNull()) {
        return false; // not framed yet (or never: no window manager)
    }
    // Once, with the window manager's frame: from then on the user sizes the window.
    m_window->removeEventFilter(this);
    fit(frame);
    deleteLater();
    return false;
}

} // namespace plimsworth
