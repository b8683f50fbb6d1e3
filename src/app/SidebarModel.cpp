/*
 * Turns a list of sidebar lines into rows for a Qt view and signals the differences when the lines
 * or their stored objects change. Two lists run in parallel: the lines, and a snapshot of the
 * name, count and colour last shown for them. read() makes a snapshot from a line, and comparing
 * it with the kept one decides whether a row is announced as changed. setItems() handles changes
 * of structure, the refresh() methods changes of value, and data() answers from the two lists
 * without reading folders or tags again.
 */
#include "app/SidebarModel.h"

#include "library/TagColor.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"

#include <unordered_set>

namespace brindlet {

using namespace plimsworth::symbol_literals;
using plimsworth::Color;

SidebarModel::SidebarModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// Takes the snapshot of one line. A folder or tag that is missing or already deleted gives blank
// values instead of being read, so a row may outlive its object until the next setItems(). A count
// of 0 becomes empty text.
SidebarModel::Shown SidebarModel::read(const SidebarItem& item)
{
    Shown shown;
    switch (item.kind) {
    case SidebarItem::Kind::folder:
        if (item.folder && !item.folder->isDeleted()) {
            shown.name = item.folder->name().value_or(QString());
        }
        break;
    case SidebarItem::Kind::tag:
        if (item.tag && !item.tag->isDeleted()) {
            shown.name = item.tag->name().value_or(QString());
            shown.color = item.tag->color();
            const qsizetype count = item.tag->snippetCount();
            shown.count = count > 0 ? QString::number(count) : QString();
        }
        break;
    case SidebarItem::Kind::header:
    case SidebarItem::Kind::all:
    case SidebarItem::Kind::toolGroup:
        shown.name = item.title;
        break;
    }
    return shown;
}

// Whether two lines stand for the same thing (its depth and text may differ).
bool SidebarModel::sameLine(const SidebarItem& a, const SidebarItem& b)
{
    return a.kind == b.kind && a.section == b.section && a.route == b.route;
}

void SidebarModel::setItems(QList<SidebarItem> items)
{
    // Finds the common start and end of both lists and replaces what lies between. From A B C D to
    // A X D, head is 1 and tail is 1, so two rows (B, C) go out and one (X) comes in at row 1.
    const qsizetype oldCount = m_items.size();
    const qsizetype newCount = items.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameLine(m_items[head], items[head])) {
        ++head;
    }
    qsizetype tail = 0;
    // The tail may not reach into the head, or a row would be counted twice. From A A to A, head
    // is 1 and nothing is left for the tail, so one row is removed; without the limit the number
    // of inserted rows would be -1.
    while (tail < oldCount - head && tail < newCount - head
        && sameLine(m_items[oldCount - 1 - tail], items[newCount - 1 - tail])) {
        ++tail;
    }

    // The kept rows at both ends: updated in place.
    const auto update = [this, &items](qsizetype oldRow, qsizetype newRow) {
        // The new snapshot is compared before the old line and snapshot are overwritten. The line
        // itself is replaced even when nothing visible changed, so the row holds the new list's
        // objects.
        Shown shown = read(items[newRow]);
        const bool changed = m_items[oldRow].depth != items[newRow].depth || m_shown[oldRow] != shown;
        m_items[oldRow] = items[newRow];
        m_shown[oldRow] = std::move(shown);
        if (changed) {
            const QModelIndex at = index(static_cast<int>(oldRow));
            emit dataChanged(at, at);
        }
    };
    // Kept rows are updated before any row is removed or inserted, while the old row numbers still
    // match what the views know.
    for (qsizetype row = 0; row < head; ++row) {
        update(row, row);
    }
    for (qsizetype i = 0; i < tail; ++i) {
        update(oldCount - 1 - i, newCount - 1 - i);
    }

    // The rows in between: out, then in.
    const qsizetype removed = oldCount - head - tail;
    if (removed > 0) {
        // Qt expects the last row to be inclusive: head 1 with two removed rows announces rows 1
        // to 2. Both lists shrink before endRemoveRows(), because views may ask for data as soon
        // as it is called.
        beginRemoveRows(QModelIndex(), static_cast<int>(head), static_cast<int>(head + removed - 1));
        m_items.remove(head, removed);
        m_shown.remove(head, removed);
        endRemoveRows();
    }
    const qsizetype inserted = newCount - head - tail;
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), static_cast<int>(head), static_cast<int>(head + inserted - 1));
        QList<SidebarItem> middle = items.mid(head, inserted);
        QList<Shown> shown;
        shown.reserve(inserted);
        for (const SidebarItem& item : std::as_const(middle)) {
            shown.append(read(item));
        }
        // Empty entries open the gap in one step, so the rows behind it shift once, and are then
        // filled by moving. This must be finished before endInsertRows(), or views could read
        // blank rows.
        m_items.insert(head, inserted, SidebarItem());
        m_shown.insert(head, inserted, Shown());
        for (qsizetype i = 0; i < inserted; ++i) {
            m_items[head + i] = std::move(middle[i]);
            m_shown[head + i] = std::move(shown[i]);
        }
        endInsertRows();
    }
}

void SidebarModel::refresh()
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const SidebarItem& item = m_items[row];
        // The other kinds show the title stored in their line, which changes through setItems()
        // alone.
        if (item.kind == SidebarItem::Kind::folder || item.kind == SidebarItem::Kind::tag) {
            update(row);
        }
    }
}

void SidebarModel::refresh(const plimsworth::ObjectChanges& changes)
{
    if (changes.everything) {
        refresh();
        return;
    }
    // A row shows only its own folder's or tag's values, and a tag gaining or losing a snippet is
    // itself changed: the rows to re-read are those whose object the turn touched.
    const std::unordered_set<const plimsworth::ManagedObject*> changed(changes.objects.begin(), changes.objects.end());
    if (changed.empty()) {
        return;
    }
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const SidebarItem& item = m_items[row];
        const plimsworth::ManagedObject* object = nullptr;
        if (item.kind == SidebarItem::Kind::folder) {
            object = item.folder.get();
        } else if (item.kind == SidebarItem::Kind::tag) {
            object = item.tag.get();
        }
        if (object != nullptr && changed.contains(object)) {
            update(row);
        }
    }
}

// Reads the row again and signals it when its snapshot differs. Depth belongs to the line and is
// not looked at here; a folder that moved gets its new depth through setItems().
void SidebarModel::update(qsizetype row)
{
    Shown shown = read(m_items[row]);
    if (shown != m_shown[row]) {
        m_shown[row] = std::move(shown);
        const QModelIndex at = index(static_cast<int>(row));
        emit dataChanged(at, at);
    }
}

int SidebarModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    // The snapshots have as many entries as the lines, so this one check covers both lookups
    // below.
    if (!index.isValid() || index.row() >= m_items.size()) {
        return {};
    }
    const SidebarItem& item = m_items[index.row()];
    const Shown& shown = m_shown[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return shown.name;
    case kindRole:
        return static_cast<int>(item.kind);
    case sectionRole:
        return static_cast<int>(item.section);
    case depthRole:
        return item.depth;
    case symbolRole:
        switch (item.kind) {
        case SidebarItem::Kind::all:
            return QString("house.fill"_sym);
        case SidebarItem::Kind::folder:
            return QString("folder"_sym);
        case SidebarItem::Kind::tag:
            return QString("tag.fill"_sym);
        case SidebarItem::Kind::toolGroup:
            return item.toolGroup.symbol();
        case SidebarItem::Kind::header:
            return QString();
        }
        return QString();
    case symbolColorRole:
        // The stored colour is optional, so it goes through TagColor to become one that can be
        // drawn. Other kinds take the accent colour, and headers, which have no symbol, give an
        // empty value.
        if (item.kind == SidebarItem::Kind::tag) {
            return TagColor::shown(shown.color).toQColor();
        }
        return item.kind == SidebarItem::Kind::header ? QVariant() : QVariant(Color::accentColor().toQColor());
    case countRole:
        return shown.count;
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return Qt::NoItemFlags;
    }
    // Headers are shown, never chosen.
    return m_items[index.row()].kind == SidebarItem::Kind::header ? Qt::ItemIsEnabled
                                                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace brindlet
