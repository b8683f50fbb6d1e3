#pragma once

#include "library/SnippetGroupViewModel.h"
#include "store/Snippet.h"

#include <QAbstractListModel>
#include <QPointer>

namespace brindlet {

class SnippetGroupViewModel;

// The rows of a snippet list view: the current snippets of one SnippetGroupViewModel. A new list
// resets the rows; a change in place inserts, removes and updates only the rows it names, so
// the view keeps its selection and scroll position. Display role: the display title;
// SnippetRole: the Snippet* of the row.
class SnippetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SnippetRole = Qt::UserRole + 1 };

    explicit SnippetListModel(SnippetGroupViewModel& source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The snippet of a row, or nothing.
    ObjectRef<Snippet> snippet(int row) const;
    // True while rows are inserted and removed for a change in place.
    bool isUpdating() const { return m_updating; }

private:
    void update(const SnippetListChanges& changes);

    QPointer<SnippetGroupViewModel> m_source;
    QList<ObjectRef<Snippet>> m_rows;
    bool m_updating = false;
};

} // namespace brindlet
