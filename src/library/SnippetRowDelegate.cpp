#include "library/SnippetRowDelegate.h"

#include "library/SnippetDateFormat.h"
#include "library/SnippetListModel.h"
#include "library/SnippetTitleColor.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextStyle.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

namespace {

constexpr int kRowPadding = 8;
constexpr int kRowInset = 12;
constexpr int kIconSize = 18;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

// A one-pixel line from `left` to `right` across `y`, as an antialiased stroke with square caps
// draws it, filled as the rectangle that stroke covers: the same pixels, without the stroker's
// span per pixel, which the raster engine hands to its threads on every row painted.
void fillSeparator(QPainter& painter, int left, int right, int y, const QColor& color)
{
    painter.fillRect(QRectF(left - 0.5, y - 0.5, right - left + 1.0, 1.0), color);
}

Snippet* snippetAt(const QModelIndex& index)
{
    return static_cast<Snippet*>(index.data(SnippetListModel::SnippetRole).value<void*>());
}

} // namespace

QString SnippetRowDelegate::dateText(const std::optional<QDateTime>& createdAt, const QDateTime& now)
{
    return SnippetDateFormat::current().text(createdAt, now);
}

std::optional<Language> SnippetRowDelegate::iconLanguage(const std::optional<QString>& language)
{
    return language ? Language::fromRawValue(language->toLower()) : std::nullopt;
}

QPixmap SnippetRowDelegate::iconPixmap(Language language, qreal devicePixelRatio) const
{
    // Drawn once per language and screen scale; a row paint only blits it.
    const QString key = language.rawValue() + QLatin1Char('@') + QString::number(devicePixelRatio);
    const auto found = m_icons.constFind(key);
    if (found != m_icons.constEnd()) {
        return *found;
    }
    const QPixmap pixmap = language.iconImage().pixmap(QSize(kIconSize, kIconSize), devicePixelRatio);
    m_icons.insert(key, pixmap);
    return pixmap;
}

QSize SnippetRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics title(plimsworth::font(plimsworth::TextStyle::body));
    const QFontMetrics caption(plimsworth::font(plimsworth::TextStyle::caption));
    const int detail = std::max(caption.height(), kIconSize);
    // No width of its own: a row is as wide as the list, which never scrolls sideways (a width
    // taken from the row's last rectangle kept the list wide after the window narrowed).
    (void)option;
    return { 0, kRowPadding + title.height() + 8 + detail + kRowPadding };
}

void SnippetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;

    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(4, 1, -4, -1), 6, 6);
        painter->fillPath(path, withAlpha(Color::accentColor().toQColor(), 0.22));
    }
    // Separators on every edge of the row, half-strength.
    const QColor separator = withAlpha(Color::separator().toQColor(), 0.5);
    fillSeparator(*painter, rect.left() + kRowInset, rect.right() - kRowInset, rect.bottom(), separator);
    if (index.row() == 0) {
        fillSeparator(*painter, rect.left() + kRowInset, rect.right() - kRowInset, rect.top(), separator);
    }

    const Snippet* snippet = snippetAt(index);
    if (snippet == nullptr || snippet->isDeleted()) {
        painter->restore();
        return;
    }

    const QRect content = rect.adjusted(kRowInset, kRowPadding, -kRowInset, -kRowPadding);
    const QFont titleFont = plimsworth::font(plimsworth::TextStyle::body);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(SnippetTitleColor::shown(*snippet).toQColor());
    const QRect titleRect(content.left(), content.top(), content.width(), titleMetrics.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(snippet->displayTitle(), Qt::ElideRight, titleRect.width()));

    const QFont captionFont = plimsworth::font(plimsworth::TextStyle::caption);
    const QFontMetrics captionMetrics(captionFont);
    const int lineHeight = std::max(captionMetrics.height(), kIconSize);
    const QRect line(content.left(), titleRect.bottom() + 1 + 8, content.width(), lineHeight);
    const int spacing = 8;
    int x = line.left();

    if (const std::optional<Language> language = iconLanguage(snippet->language())) {
        const QPixmap icon = iconPixmap(*language, painter->device()->devicePixelRatioF());
        painter->drawPixmap(QRect(x, line.top() + (lineHeight - kIconSize) / 2, kIconSize, kIconSize), icon);
        x += kIconSize + spacing;
    }

    const QColor secondary = Color::secondaryLabel().toQColor();
    painter->setFont(captionFont);
    painter->setPen(secondary);

    // The folder at the trailing edge, then the date in what is left.
    int right = line.right();
    if (const ObjectRef<Folder> folder = snippet->folder()) {
        const QString name = folder->name().value_or(QString());
        // A little slack: eliding at the exact advance can cut the last letters.
        const int nameWidth = std::min(captionMetrics.horizontalAdvance(name) + 4, line.width() / 2);
        const QRect nameRect(right - nameWidth + 1, line.top(), nameWidth, lineHeight);
        painter->drawText(
            nameRect, Qt::AlignRight | Qt::AlignVCenter, captionMetrics.elidedText(name, Qt::ElideRight, nameWidth));
        const int symbol = captionMetrics.height() - 2;
        const QImage folderImage = plimsworth::SymbolIcons::image(
            "folder"_sym, QSize(symbol, symbol), secondary, painter->device()->devicePixelRatioF());
        const QRect symbolRect(nameRect.left() - 4 - symbol, line.top() + (lineHeight - symbol) / 2, symbol, symbol);
        painter->drawImage(symbolRect, folderImage);
        right = symbolRect.left() - spacing;
    }
    const QRect dateRect(x, line.top(), std::max(0, right - x), lineHeight);
    painter->drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(
            dateText(snippet->createdAt(), QDateTime::currentDateTimeUtc()), Qt::ElideRight, dateRect.width()));
    painter->restore();
}

} // namespace brindlet
