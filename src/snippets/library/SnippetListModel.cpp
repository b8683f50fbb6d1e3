/*
 * Presents a view model's snippets as a flat Qt list. The rows are a copy replaced only inside a
 * model reset, so rowCount() and data() agree between resets.
 */
#include "snippets/library/SnippetListModel.h"

#include "snippets/library/SnippetGroupViewModel.h"

namespace brindlet {

SnippetListModel::SnippetListModel(SnippetGroupViewModel& source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(&source)
    , m_rows(source.snippets())
{
    connect(&source, &SnippetGroupViewModel::snippetsChanged, this, [this] {
        beginResetModel();
        // A source that has been destroyed gives an empty list.
        m_rows = m_source ? m_source->snippets() : QList<ObjectRef<Snippet>>();
        endResetModel();
    });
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
        // A deleted snippet can stay in the rows until the next reset; it shows blank and its
        // title is not read.
        return row->isDeleted() ? QString() : row->displayTitle();
    case SnippetRole:
        // A bare pointer: the receiver must cast it back from void* to Snippet*.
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
