/*
 * A button-like row that shows the monitor's summary status and opens a page. Each change signal
 * runs showStatus(), which gets the symbol and colour from look() and replaces the label only when
 * one of them differs. Mouse clicks, Space and Return all end in the clicked signal, which runs
 * open().
 */
#include "ui-kit/SyncStatusRow.h"

#include "ui-kit/BorderedLabel.h"
#include "ui-kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace plimsworth {

SyncStatusRow::Look SyncStatusRow::look(SyncMonitor::SummaryStatus status)
{
    using Status = SyncMonitor::SummaryStatus;
    switch (status) {
    // Shares its look with notStarted, so a change between the two leaves the label as it is.
    case Status::noNetwork:
        return { "bolt.horizontal.icloud"_sym, Color::systemGray() };
    case Status::accountNotAvailable:
        return { "lock.icloud"_sym, Color::systemGray() };
    case Status::error:
        return { "exclamationmark.icloud"_sym, Color::systemRed() };
    case Status::notSyncing:
        return { "xmark.icloud"_sym, Color::systemRed() };
    case Status::notStarted:
        return { "bolt.horizontal.icloud"_sym, Color::systemGray() };
    case Status::inProgress:
        return { "arrow.clockwise.icloud"_sym, Color::systemGray() };
    case Status::succeeded:
        return { "icloud"_sym, Color::systemGreen() };
    case Status::unknown:
        break;
    }
    // Reached for unknown and for any value outside the enumerators.
    return { "icloud.slash"_sym, Color::systemRed() };
}

SyncStatusRow::SyncStatusRow(std::function<QWidget*()> destination, std::function<void(QWidget*)> navigate,
    SyncMonitor& monitor, QWidget* parent)
    : QAbstractButton(parent)
    , m_destination(std::move(destination))
    , m_navigate(std::move(navigate))
    , m_monitor(monitor)
    , m_row(new QHBoxLayout(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover); // the row lights up under the pointer
    setCursor(Qt::PointingHandCursor);
    setText(tr("Status"));
    setAccessibleName(text());
    m_row->setContentsMargins(8, 6, 8, 6);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(QPixmap::fromImage(SymbolIcons::image(
        "chevron.right"_sym, QSize(12, 12), Color::tertiaryLabel().toQColor(), devicePixelRatioF())));
    m_row->addStretch(1);
    m_row->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, &SyncStatusRow::open);
    connect(&m_monitor, &SyncMonitor::changed, this, &SyncStatusRow::showStatus);
    showStatus();
}

QSize SyncStatusRow::sizeHint() const
{
    return m_row->sizeHint();
}

void SyncStatusRow::showStatus()
{
    Look now = look(m_monitor.summaryStatus());
    // The null check makes the first call build a label whatever m_look holds by default.
    if (m_label != nullptr && now.symbol == m_look.symbol && now.color.id() == m_look.color.id()) {
        return;
    }
    m_look = std::move(now);
    auto* label = new BorderedLabel("Status", nullptr, m_look.symbol, m_look.color, this);
    // Lets presses and hovering pass through the label to the row, which handles them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_label != nullptr) {
        m_row->replaceWidget(m_label, label);
        delete m_label;
    } else {
        // Index 0 puts the label ahead of the stretch and chevron that the constructor has already
        // added.
        m_row->insertWidget(0, label, 1);
    }
    m_label = label;
}

void SyncStatusRow::open()
{
    // Checked before the page is made, since without a navigate function nobody would take it.
    if (!m_destination || !m_navigate) {
        return;
    }
    if (QWidget* page = m_destination()) {
        m_navigate(page);
    }
}

void SyncStatusRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isDown() || underMouse()) {
        QColor shade = palette().color(QPalette::Highlight);
        // Pressing wins over hovering and gives about twice the shade.
        shade.setAlphaF(isDown() ? 0.25F : 0.12F);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void SyncStatusRow::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton reacts to Space by itself but not to Return or Enter. click() sends these
    // down the same path as the mouse.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace plimsworth
