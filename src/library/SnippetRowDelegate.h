#pragma once

#include "editors/web/Language.h"

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

namespace brindlet {

// Draws one snippet row: the display title (secondary colour for "Untitled"), then a caption line
// with the language icon (only for a known language), the creation date (the time alone for
// today), and at the trailing edge the snippet's folder.
class SnippetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The date text of a row: the short time when `createdAt` (now when absent) falls on today
    // of the local calendar, else the abbreviated date.
    static QString dateText(const std::optional<QDateTime>& createdAt, const QDateTime& now);
    // The language whose icon a row shows: the stored text, lower-cased, when it is the raw value
    // of an editor language ("JSON" gives json); nothing otherwise.
    static std::optional<Language> iconLanguage(const std::optional<QString>& language);

private:
    QPixmap iconPixmap(Language language, qreal devicePixelRatio) const;

    mutable QHash<QString, QPixmap> m_icons;
};

} // namespace brindlet
