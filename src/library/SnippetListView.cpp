#include "library/SnippetListView.h"

#include "library/SnippetListModel.h"
#include "store/Snippet.h"

#include <QMouseEvent>

namespace brindlet {

void SnippetListView::updateVisibleRows(const std::function<bool(const Snippet&)>& shows)
{
    if (model() == nullptr) {
        return;
    }
    const QRect visible = viewport()->rect();
    const QModelIndex top = indexAt(visible.topLeft());
    for (int row = top.isValid() ? top.row() : 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        const QRect rect = visualRect(index);
        if (rect.top() > visible.bottom()) {
            break;
        }
        if (!rect.intersects(visible)) {
            continue;
        }
        const auto* snippet = static_cast<const Snippet*>(index.data(SnippetListModel::SnippetRole).value<void*>());
        if (snippet != nullptr && !snippet->isDeleted() && shows(*snippet)) {
            viewport()->update(rect);
        }
    }
}

void SnippetListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The list view would lay every row out again (and draw them all) for a change of one: with
    // rows of one size nothing moves, so only the changed rows are drawn again.
    if (uniformItemSizes()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

void SnippetListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void SnippetListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

} // namespace brindlet
