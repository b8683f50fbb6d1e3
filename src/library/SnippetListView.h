#pragma once

#include <QListView>

#include <functional>

namespace brindlet {

class Snippet;

// A list that keeps its selection on a right-click: the context menu acts on the clicked row
// without selecting it.
class SnippetListView : public QListView {
public:
    using QListView::QListView;

    // Draws again the rows on screen whose snippet `shows` picks (rows off screen are drawn
    // when they are scrolled to anyway).
    void updateVisibleRows(const std::function<bool(const Snippet&)>& shows);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace brindlet
