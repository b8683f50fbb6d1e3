#pragma once

#include <QListView>

namespace brindlet {

// A list that keeps its selection on a right-click: the context menu acts on the clicked row
// without selecting it.
class SnippetListView : public QListView {
public:
    using QListView::QListView;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace brindlet
