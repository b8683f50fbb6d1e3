/*
 * Shows the tray item's view in a frameless window placed beside the icon, either as a popup that
 * closes on an outside click or pinned as a tool window that stays on top. showNear() picks the
 * screen, lets placement() compute the corner and remembers the icon's rectangle, which
 * mousePressEvent() later uses to recognise a click on the icon. The frame and background are
 * painted here, since the window has no decoration.
 */
#include "app/MenuBarPopover.h"

#include "app/MenuBarView.h"
#include "quick-insert/MenuBarViewModel.h"
#include "ui-kit/desktop/VisualEffectView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

namespace {

constexpr Qt::WindowFlags popupFlags = Qt::Popup | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags pinnedFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

MenuBarPopover::MenuBarPopover(MenuBarService& service, QWidget* parent)
    : QWidget(parent, popupFlags)
    , m_model(new MenuBarViewModel(this))
    , m_view(new MenuBarView(service, *m_model, this))
{
    setObjectName(QStringLiteral("MenuBarPopover"));
    setWindowTitle(QStringLiteral("Brindlet"));
    // Rounded corners need a compositor; without one the popover is an opaque rectangle.
    m_rounded = plimsworth::VisualEffectView::isCompositing();
    setAttribute(Qt::WA_TranslucentBackground, m_rounded);
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    // Leaves one pixel on each side for the edge drawn in paintEvent().
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_view);
}

MenuBarPopover::~MenuBarPopover() = default;

void MenuBarPopover::setPinned(bool pinned)
{
    if (pinned == m_pinned) {
        return;
    }
    m_pinned = pinned;
    // setWindowFlags() hides the widget, so visibility and position are read before it and
    // restored after it.
    const bool shown = isVisible();
    const QPoint at = pos();
    setWindowFlags(pinned ? pinnedFlags : popupFlags);
    if (shown) {
        move(at);
        show();
        activateWindow();
    }
}

// Centres the popover on the icon and opens it towards the middle of the screen. With a size of
// 400 x 500 and an available area of 1920 x 1056 from (0, 24), a 24 x 24 icon at (1000, 0) has its
// centre at x 1011, so the corner is (811, 24). Without an icon rectangle the top edge starts at
// the pointer.
QPoint MenuBarPopover::placement(const QRect& anchor, const QPoint& pointer, const QSize& size, const QRect& available)
{
    QPoint topLeft;
    if (anchor.isValid() && !anchor.isEmpty()) {
        const int x = anchor.center().x() - size.width() / 2;
        const bool below = !available.isValid() || anchor.center().y() < available.center().y();
        topLeft = QPoint(x, below ? anchor.bottom() + 1 : anchor.top() - size.height());
    } else {
        topLeft = QPoint(pointer.x() - size.width() / 2, pointer.y());
    }
    if (available.isValid()) {
        // An icon centred at x 1891 would give 1691 and is pulled back to 1520 in that example.
        // The lower bound is applied last, so a popover larger than the area keeps its top left
        // corner visible.
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - size.width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - size.height())));
    }
    return topLeft;
}

void MenuBarPopover::showNear(const QRect& iconGeometry, const QPoint& pointer)
{
    anchor = iconGeometry;
    // Some trays report no icon geometry; the pointer then decides which screen is meant.
    const QPoint probe = iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry.center() : pointer;
    QScreen* screen = QGuiApplication::screenAt(probe);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    move(placement(iconGeometry, pointer, size(), screen != nullptr ? screen->availableGeometry() : QRect()));
    show();
    raise();
    activateWindow();
    m_view->focusNote();
}

void MenuBarPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = m_rounded ? 10 : 0;
    // The half-pixel inset puts the one-pixel pen on whole pixels, so the edge is sharp and not
    // cut off. A radius of 0 gives a plain rectangle.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, palette().color(QPalette::Window));
    QColor edge = palette().color(QPalette::Mid);
    edge.setAlpha(180);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

void MenuBarPopover::mousePressEvent(QMouseEvent* event)
{
    // A click outside a popup closes it. When that click lands on the tray icon, it must not
    // reach the icon again and reopen the popover at once.
    if (!rect().contains(event->position().toPoint()) && anchor.contains(event->globalPosition().toPoint())) {
        // Tells Qt not to send the closing click on to the widget beneath it.
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

} // namespace brindlet
