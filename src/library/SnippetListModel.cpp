/*
 * Holds its own copy of the source's snippet list as rows for Qt views. snippetsChanged replaces
 * the copy whole inside a model reset; snippetsUpdated runs update(), which edits it step by step
 * between Qt's begin and end calls. rowCount(), data() and snippet() read only this copy, so views
 * see rows that match the steps announced so far.
 */
#include "library/SnippetListModel.h"

#include "library/SnippetGroupViewModel.h"

#include <iterator>

namespace brindlet {

SnippetListModel::SnippetListModel(SnippetGroupViewModel& source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(&source)
    , m_rows(source.snippets())
{
    connect(&source, &SnippetGroupViewModel::snippetsChanged, this, [this] {
        beginResetModel();
        m_rows = m_source ? m_source->snippets() : QList<ObjectRef<Snippet>>();
        endResetModel();
    });
    connect(&source, &SnippetGroupViewModel::snippetsUpdated, this, &SnippetListModel::update);
}

void SnippetListModel::update(const SnippetListChanges& changes)
{
    m_updating = true;
    // Runs of neighbouring rows go in one step each: removals from the bottom up, then
    // insertions from the top down, as the change is written.
    for (auto last = changes.removed.rbegin(); last != changes.removed.rend();) {
        // Expects ascending rows; going from the bottom up keeps the smaller ones valid. With 2, 3
        // and 5 removed, row 5 goes first, then 3 and 2 form one run and remove(2, 2) takes both.
        auto first = last;
        while (std::next(first) != changes.removed.rend() && *std::next(first) == *first - 1) {
            ++first;
        }
        beginRemoveRows(QModelIndex(), *first, *last);
        m_rows.remove(*first, *last - *first + 1);
        endRemoveRows();
        last = std::next(first);
    }
    for (auto first = changes.inserted.begin(); first != changes.inserted.end();) {
        // Positions count in the list as it stands after the removals and earlier insertions: 1, 2
        // and 4 give one step for 1 to 2, then one for 4.
        auto end = std::next(first);
        while (end != changes.inserted.end() && end->first == std::prev(end)->first + 1) {
            ++end;
        }
        beginInsertRows(QModelIndex(), first->first, std::prev(end)->first);
        for (auto at = first; at != end; ++at) {
            m_rows.insert(at->first, at->second);
        }
        endInsertRows();
        first = end;
    }
    // Cleared first, so isUpdating() is already false when dataChanged goes out.
    m_updating = false;
    for (const int row : changes.updated) {
        emit dataChanged(index(row), index(row), { Qt::DisplayRole });
    }
    if (m_source && m_rows.size() != m_source->snippets().size()) {
        // Out of step with the source (never expected): take its list as a whole.
        beginResetModel();
        m_rows = m_source->snippets();
        endResetModel();
    }
}

int SnippetListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SnippetListModel::data(const QModelIndex& index, int role) const
{
    const ObjectRef<Snippet> row = snippet(index.row());
    if (!index.isValid() || !row) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return row->isDeleted() ? QString() : row->displayTitle();
    case SnippetRole:
        return QVariant::fromValue(static_cast<void*>(row.get()));
    default:
        return {};
    }
}

ObjectRef<Snippet> SnippetListModel::snippet(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

} // namespace brindlet
