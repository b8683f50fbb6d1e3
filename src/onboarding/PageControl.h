#pragma once

#include "ui-kit/Binding.h"

#include <QWidget>

namespace brindlet {

// A row of dots, one per page: the current page's dot in the accent colour, the others white.
// Clicking a dot makes its page the current one.
class PageControl : public QWidget {
public:
    static constexpr int dotSize = 8;
    static constexpr int spacing = 8;

    PageControl(int numberOfPages, plimsworth::Binding<int> currentPage, QWidget* parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    // The dot under `point`, or -1.
    int dotAt(const QPoint& point) const;
    // Where dot `index` is drawn.
    QRect dotRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_numberOfPages;
    plimsworth::Binding<int> m_currentPage;
};

} // namespace brindlet
