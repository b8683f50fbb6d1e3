/*
 * Lays out a title and one content widget in a fixed-size popup frame, positions it against an
 * anchor widget and signals each hide. A popover is built, then shown, and can be shown again
 * after closing, because closing only hides it; dismissing is what ends its life.
 */
#include "editing/Popover.h"

#include "ui-kit/PlainText.h"
#include "ui-kit/TextStyle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace brindlet {

Popover::Popover(const QString& title, QWidget* content, const QSize& size, QWidget* owner)
    : QFrame(owner, Qt::Popup)
    , m_content(content)
{
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    m_title = plimsworth::PlainText::label(title, this);
    m_title->setFont(plimsworth::font(plimsworth::TextStyle::headline));
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    content->setParent(this);
    layout->addWidget(content, 1);
    setFixedSize(size);
}

void Popover::showBelow(QWidget* anchor)
{
    // Centres by half widths: a 300 wide popover on a 100 wide anchor starts at x = 50 - 150 =
    // -100 from the anchor's left edge.
    QPoint origin = anchor->mapToGlobal(QPoint(anchor->width() / 2 - width() / 2, anchor->height() + 4));
    if (QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        if (origin.y() + height() > available.bottom()) {
            origin.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4); // above, when there is no room below
        }
        // The inner max keeps the upper bound from dropping below the lower one on a narrow
        // screen, which std::clamp does not allow.
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - width())));
        origin.setY(std::max(origin.y(), available.top()));
    }
    move(origin);
    // Typing goes to the content at once (a search field, say), not to the frame around it,
    // which would drop the first keys.
    m_content->setFocus(Qt::PopupFocusReason);
    show();
    raise();
    activateWindow();
}

void Popover::dismiss(QPointer<Popover>& held)
{
    if (!held) {
        return;
    }
    Popover* popover = held;
    held = nullptr;
    popover->hide();
    // Deletion waits for the event loop, since this call may come from a slot of the popover's own
    // closed signal.
    popover->deleteLater();
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace brindlet
