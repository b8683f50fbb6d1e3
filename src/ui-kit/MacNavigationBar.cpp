/*
 * Places two optional end views and a centred title by hand, without a QLayout. layoutBar sets all
 * the geometry from the current size hints, so it runs again after whatever can change them:
 * construction, a new title, a resize or a child's layout request. The size hints report the room
 * those same measurements need, which keeps the parent's layout in step with what layoutBar does.
 */
#include "ui-kit/MacNavigationBar.h"

#include "foundation/Metrics.h"
#include "ui-kit/TextLabel.h"

#include <QEvent>

#include <algorithm>

namespace plimsworth {

namespace {

constexpr int spacing = 8;

// The size a widget takes: its size hint within its minimum and maximum.
QSize takenSize(const QWidget* widget)
{
    // The maximum is applied last: a hint of 20 with a minimum of 30 and a maximum of 25 gives 25.
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

} // namespace

MacNavigationBar::MacNavigationBar(const QString& title, const std::function<QWidget*()>& leading,
    const std::function<QWidget*()>& trailing, QWidget* parent)
    : QWidget(parent)
    , m_leading(leading ? leading() : nullptr)
    , m_trailing(trailing ? trailing() : nullptr)
    , m_title(new TextLabel(title, this))
{
    // The builders make their views without knowing the bar, so they are adopted here; from then
    // on the bar deletes them with itself.
    for (QWidget* end : { m_leading, m_trailing }) {
        if (end != nullptr) {
            end->setParent(this);
        }
    }
    m_title->setTextStyle(TextStyle::headline);
    m_title->setTextAlignment(Qt::AlignCenter);
    m_title->setMaxLines(1);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents); // the end views stay clickable under it
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layoutBar();
}

QString MacNavigationBar::title() const
{
    return m_title->text();
}

void MacNavigationBar::setTitle(const QString& title)
{
    m_title->setText(title);
    layoutBar();
}

QSize MacNavigationBar::sizeHint() const
{
    const QSize leading = m_leading != nullptr ? takenSize(m_leading) : QSize();
    const QSize trailing = m_trailing != nullptr ? takenSize(m_trailing) : QSize();
    const QSize title = m_title->sizeHint();
    const int height = std::max({ leading.height(), trailing.height(), title.height() });
    // The title and the ends overlap, so the wider need counts, not the sum. Ends of 40 and 60
    // need 108, a title of 100 needs 164, and the hint is 164.
    const int width = std::max(leading.width() + spacing + trailing.width(), title.width() + 2 * titlePadding);
    return QSize(width, height);
}

QSize MacNavigationBar::minimumSizeHint() const
{
    // No minimum width, so a long title never stops a window from narrowing; the height stays
    // fixed to the content.
    return QSize(0, sizeHint().height());
}

void MacNavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBar();
}

bool MacNavigationBar::event(QEvent* event)
{
    // With no layout installed, Qt posts this event to the bar when a visible child's size hint
    // changes. The children are placed again, then the parent is told that the bar's own hint may
    // differ.
    if (event->type() == QEvent::LayoutRequest) {
        layoutBar();
        updateGeometry();
    }
    return QWidget::event(event);
}

void MacNavigationBar::layoutBar()
{
    const QRect bar = rect();
    // Each end view at its own end, centred vertically.
    if (m_leading != nullptr) {
        const QSize hint = takenSize(m_leading);
        m_leading->setGeometry(bar.left(), bar.top() + (bar.height() - hint.height()) / 2, hint.width(), hint.height());
    }
    if (m_trailing != nullptr) {
        const QSize hint = takenSize(m_trailing);
        // QRect's right() is left + width - 1, hence the 1: in a bar 300 wide, a view 60 wide
        // starts at 299 + 1 - 60 = 240.
        m_trailing->setGeometry(bar.right() + 1 - hint.width(), bar.top() + (bar.height() - hint.height()) / 2,
            hint.width(), hint.height());
    }
    // The title over the whole bar, less its padding on both sides, so its centre is the bar's.
    const int titleWidth = std::max(0, bar.width() - 2 * titlePadding);
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(
        bar.left() + titlePadding, bar.top() + (bar.height() - titleHeight) / 2, titleWidth, titleHeight);
    // Keeps the title above the end views where a long one overlaps them.
    m_title->raise();
}

} // namespace plimsworth
