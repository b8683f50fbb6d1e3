/*
 * Draws each sidebar line from the roles of its index and turns clicks on header buttons into a
 * signal. layout() is the common ground: painting, hit testing and tooltips take their rectangles
 * from it, so a change there moves what is drawn and what reacts together. buttonSymbol() decides
 * which headers have a button at all. Two row numbers are kept between calls, the button with
 * keyboard focus, set from outside, and the button under a mouse press.
 */
#include "app/SidebarDelegate.h"

#include "app/Sidebar.h"
#include "app/SidebarFoldersSection.h"
#include "app/SidebarModel.h"
#include "app/SidebarTagsSection.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

namespace {

constexpr int kLeading = 4;
constexpr int kTrailing = 8;
constexpr int kSymbolWidth = 20;
constexpr int kSpacing = 6;
constexpr int kButtonSide = 20;
constexpr int kHeaderTop = 8;

SidebarItem::Kind kindOf(const QModelIndex& index)
{
    // The kind travels through the model as an int. Header is 0, so an index without data also
    // counts as a header.
    return static_cast<SidebarItem::Kind>(index.data(SidebarModel::kindRole).toInt());
}

QFont headerFont()
{
    QFont font = plimsworth::font(plimsworth::TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont countFont()
{
    return plimsworth::font(plimsworth::TextStyle::caption);
}

// A symbol tinted and sized for the row, drawn once per colour and scale.
QPixmap symbolPixmap(const QString& symbol, int side, const QColor& tint, qreal ratio)
{
    // Everything that alters the image is in the key: symbol, side, colour with alpha, and scale.
    // A changed tint therefore finds a new entry, not the old picture. The cache may drop entries
    // at any time, so a miss simply renders again.
    const QString key = QStringLiteral("sidebar:%1:%2:%3:%4").arg(symbol).arg(side).arg(tint.rgba()).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(plimsworth::SymbolIcons::image(symbol, QSize(side, side), tint, ratio));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

void drawCentered(QPainter* painter, const QRect& rect, const QPixmap& pixmap)
{
    // The pixmap's size is in device pixels: at ratio 2 a 28 pixel image covers 14, and in a
    // button 20 wide it starts (20 - 14) / 2 = 3 in.
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    painter->drawPixmap(
        QPointF(rect.x() + (rect.width() - size.width()) / 2.0, rect.y() + (rect.height() - size.height()) / 2.0),
        pixmap);
}

} // namespace

SidebarDelegate::SidebarDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString SidebarDelegate::buttonSymbol(const QModelIndex& index)
{
    // The one place that says which lines have a button; the list's Tab order reads it as well. An
    // empty string means none.
    if (kindOf(index) != SidebarItem::Kind::header) {
        return {};
    }
    switch (static_cast<SidebarItem::Section>(index.data(SidebarModel::sectionRole).toInt())) {
    case SidebarItem::Section::folders:
        return "plus"_sym;
    case SidebarItem::Section::tags:
        return "tag.circle"_sym;
    case SidebarItem::Section::snippets:
    case SidebarItem::Section::tools:
        break;
    }
    return {};
}

QString SidebarDelegate::buttonTitle(const QModelIndex& index)
{
    const QString symbol = buttonSymbol(index);
    if (symbol.isEmpty()) {
        return {};
    }
    // A symbol was found, so the section is "Folders" or "Tags", and anything but the first must
    // be the second.
    return static_cast<SidebarItem::Section>(index.data(SidebarModel::sectionRole).toInt())
            == SidebarItem::Section::folders
        ? SidebarFoldersSection::newFolderTitle()
        : SidebarTagsSection::manageTagsTitle();
}

SidebarDelegate::Layout SidebarDelegate::layout(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Layout layout;
    const QRect rect = option.rect;
    if (kindOf(index) == SidebarItem::Kind::header) {
        // QRect::right() is the last pixel inside, hence the + 1 and - 1 corrections. For a header
        // at 0,0 of 260 by 30 the content spans x 4 to 251 and y 8 to 29; the button starts at x
        // 232, y 9, and the name ends at 226, a gap of 6 before it.
        const QRect content = rect.adjusted(kLeading, kHeaderTop, -kTrailing, 0);
        int right = content.right();
        if (!buttonSymbol(index).isEmpty()) {
            layout.button = QRect(content.right() - kButtonSide + 1,
                content.top() + (content.height() - kButtonSide) / 2, kButtonSide, kButtonSide);
            right = layout.button.left() - kSpacing;
        }
        layout.name = QRect(QPoint(content.left(), content.top()), QPoint(right, content.bottom()));
        return layout;
    }
    // Depth pushes the symbol and name to the right while the count keeps its place. At depth 0 in
    // a row 260 wide, with a count 14 wide, the symbol spans 4 to 23, the count starts at 238 and
    // the name runs from 30 to 232.
    const int inset = kLeading + SidebarFoldersSection::indentPerLevel * index.data(SidebarModel::depthRole).toInt();
    const QRect content = rect.adjusted(inset, 0, -kTrailing, 0);
    layout.symbol = QRect(content.left(), content.top(), kSymbolWidth, content.height());
    int right = content.right();
    const QString count = index.data(SidebarModel::countRole).toString();
    if (!count.isEmpty()) {
        // Measured in the font that paint() draws the count with; a different one there would cut
        // the digits or leave a gap.
        const int width = QFontMetrics(countFont()).horizontalAdvance(count);
        layout.count = QRect(content.right() - width + 1, content.top(), width, content.height());
        right = layout.count.left() - kSpacing;
    }
    layout.name = QRect(QPoint(layout.symbol.right() + 1 + kSpacing, content.top()), QPoint(right, content.bottom()));
    return layout;
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row's background and selection as the list's style draws them.
    QStyleOptionViewItem panel = option;
    // Fills in the text too, which is blanked next so that the style draws no name of its own
    // under the one painted below.
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    // Style sheet rules set on the list take effect through the widget's own style; the
    // application's serves when the option names no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const Layout parts = layout(option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QColor secondary = Color::secondaryLabel().toQColor();
    // The painter is shared with the other rows, so its font, pen and brush must be put back on
    // both ways out: the header branch returns early and has its own restore().
    painter->save();
    if (kindOf(index) == SidebarItem::Kind::header) {
        const QFont font = headerFont();
        painter->setFont(font);
        painter->setPen(secondary);
        painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(name, Qt::ElideRight, parts.name.width()));
        if (!parts.button.isEmpty()) {
            if (index.row() == m_focusedButtonRow) {
                painter->setRenderHint(QPainter::Antialiasing);
                QColor fill = secondary;
                fill.setAlphaF(0.18F);
                painter->setBrush(fill);
                painter->setPen(QPen(Color::accentColor().toQColor(), 1.5));
                // Inset by half the 1.5 pen, so the ring's outer edge falls on the button's
                // rectangle and does not spill over it.
                painter->drawRoundedRect(QRectF(parts.button).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
            }
            drawCentered(painter, parts.button, symbolPixmap(buttonSymbol(index), 14, secondary, ratio));
        }
        painter->restore();
        return;
    }

    const QString symbol = index.data(SidebarModel::symbolRole).toString();
    const QColor tint = index.data(SidebarModel::symbolColorRole).value<QColor>();
    const int side = kindOf(index) == SidebarItem::Kind::tag ? 15 : 16;
    drawCentered(painter, parts.symbol, symbolPixmap(symbol, side, tint, ratio));
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    // Shortened to the very width layout() left free, so a long name ends in an ellipsis before it
    // reaches the count.
    painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(name, Qt::ElideRight, parts.name.width()));
    if (!parts.count.isEmpty()) {
        painter->setFont(countFont());
        painter->setPen(secondary);
        painter->drawText(parts.count, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            index.data(SidebarModel::countRole).toString());
    }
    painter->restore();
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The width of 0 asks for no room; just the height is set here, one of two fixed values.
    return QSize(0, kindOf(index) == SidebarItem::Kind::header ? headerHeight : rowHeight);
}

bool SidebarDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The second press of a quick double click arrives as a MouseButtonDblClick. Counting it as a
    // press gives its release something to match, so two fast clicks emit twice.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if ((press || event->type() == QEvent::MouseButtonRelease) && kindOf(index) == SidebarItem::Kind::header) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QRect button = layout(option, index).button;
        if (mouse->button() == Qt::LeftButton && button.contains(mouse->position().toPoint())) {
            if (press) {
                m_pressedButtonRow = index.row();
            } else if (m_pressedButtonRow == index.row()) {
                // Forgotten before the signal goes out, so the slots run with no press pending.
                m_pressedButtonRow = -1;
                emit headerButtonClicked(index.row());
            }
            return true;
        }
        // A press or release elsewhere on a header drops the pending press, and the event goes on
        // to the default handling.
        m_pressedButtonRow = -1;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool SidebarDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Lines without a button have an empty rectangle, which contains no point, so they fall
    // through to the default tooltip.
    if (event->type() == QEvent::ToolTip && layout(option, index).button.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), buttonTitle(index), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace brindlet
