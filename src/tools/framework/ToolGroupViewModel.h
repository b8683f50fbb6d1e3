#pragma once

#include "tools/framework/AnyTool.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace brindlet {

// The search state of one tool group page, and the rules that decide which tools a group shows
// and in which order.
class ToolGroupViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    explicit ToolGroupViewModel(QObject* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // The tools whose name, or else description, contains the search text, ignoring case (not
    // diacritics); all of them, in order, while the search text is empty. Spaces count.
    QList<AnyTool> filter(const QList<AnyTool>& tools) const;

    // The members of `group` among `catalogue`: all of them for "All", those named in
    // `favoriteTools` for "Favorites", else those that list the group (same name and symbol).
    // Sorted by name as plain strings: canonically normalised, by code point, case-sensitive;
    // equal names keep catalogue order.
    static QList<AnyTool> members(
        const QList<AnyTool>& catalogue, const ToolGroup& group, const QSet<QString>& favoriteTools);

signals:
    void searchTextChanged(const QString& text);

private:
    QString m_searchText;
};

} // namespace brindlet
