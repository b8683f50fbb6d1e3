#pragma once

#include "app/Sidebar.h"
#include "foundation/objects/ManagedObjectContext.h"

#include <QAbstractListModel>
#include <QColor>

namespace brindlet {

// The sidebar's lines as an item model, one row per SidebarItem. It holds what each row shows
// (name, symbol, colour, count) so that a change of the store updates only the rows whose text
// changed, and a new list of lines inserts and removes only the rows that differ. No widgets:
// usable without a display.
//
//     SidebarModel model;
//     model.setItems(SidebarItem::items(folders, tags, groups)); // rows in and out, not a reset
//     model.refresh();                                           // dataChanged per changed row
class SidebarModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // Qt::DisplayRole: the header's title, the folder's or tag's name as stored, the group's name.
        kindRole = Qt::UserRole + 1, // SidebarItem::Kind as int
        sectionRole, // SidebarItem::Section as int
        depthRole, // folders: the steps up to the root folder
        symbolRole, // the symbol's name; empty for headers
        symbolColorRole, // QColor the symbol is drawn in
        countRole, // tags: the number of snippets as text, empty when none
    };

    explicit SidebarModel(QObject* parent = nullptr);

    const QList<SidebarItem>& items() const { return m_items; }
    // Replaces the lines: rows before and after the first and last difference stay (updated in
    // place when their depth or text changed); the rows in between are removed and inserted.
    void setItems(QList<SidebarItem> items);
    // Re-reads the names, colours and counts of folder and tag rows; signals dataChanged for the
    // rows whose shown values changed, and for no other row.
    void refresh();
    // The same for the rows whose folder or tag a turn's batch names (all rows after a reload).
    void refresh(const plimsworth::ObjectChanges& changes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What a row shows that comes from a stored object.
    struct Shown {
        QString name;
        QString count;
        std::optional<QString> color;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static Shown read(const SidebarItem& item);
    void update(qsizetype row);
    static bool sameLine(const SidebarItem& a, const SidebarItem& b);

    QList<SidebarItem> m_items;
    QList<Shown> m_shown; // parallel to m_items
};

} // namespace brindlet
