#pragma once

#include "ui-kit/Binding.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

namespace plimsworth {

// Shows one of its pages at a time, side by side in a strip, and follows horizontal drags: a
// drag of more than half a page width moves to the next page (more than one and a half, two
// pages), never past the first or the last. The shown page is the caller's `currentIndex`,
// which the pager writes when a drag ends. Drags shorter than 10 pixels are ignored; the pages
// keep their own mouse handling.
class PagerView : public QWidget {
public:
    PagerView(int pageCount, Binding<int> currentIndex, const QList<QWidget*>& pages, QWidget* parent = nullptr);

    int pageCount() const { return m_pageCount; }
    // The horizontal drag distance while a drag is in progress; 0 otherwise.
    double translation() const { return m_translation; }
    // Moves the strip to the binding's current page (after the caller changed it).
    void refresh();

    // The page index after a drag of `translation` pixels on pages `width` wide.
    static int indexAfterDrag(int currentIndex, double translation, double width, int pageCount);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pressAt(const QPointF& point);
    void moveTo(const QPointF& point);
    void releaseAt(const QPointF& point);
    void layoutPages();

    int m_pageCount;
    Binding<int> m_currentIndex;
    QList<QWidget*> m_pages;
    double m_translation = 0;
    double m_offset = 0; // the strip's shown offset, animated towards -index x width + translation
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
    QVariantAnimation m_settle;
};

} // namespace plimsworth
