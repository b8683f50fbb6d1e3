#pragma once

#include "snippets/store/Snippet.h"

#include <QAbstractListModel>
#include <QPointer>

namespace brindlet {

class SnippetGroupViewModel;

// The rows of a snippet list view: the current snippets of one SnippetGroupViewModel, reset
// whenever the model publishes a new list. Display role: the display title; SnippetRole: the
// Snippet* of the row.
class SnippetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SnippetRole = Qt::UserRole + 1 };

    explicit SnippetListModel(SnippetGroupViewModel& source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The snippet of a row, or nothing.
    ObjectRef<Snippet> snippet(int row) const;

private:
    QPointer<SnippetGroupViewModel> m_source;
    QList<ObjectRef<Snippet>> m_rows;
};

} // namespace brindlet
