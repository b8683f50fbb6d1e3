#pragma once

// Helpers for the tests of tool pages.
#include "settings/SectionView.h"
#include "ui-kit/TextLabel.h"

#include <QApplication>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The titles of the page's titled sections, in creation order.
inline QStringList sectionTitles(const QWidget& page)
{
    QStringList titles;
    for (const brindlet::SectionView* section : page.findChildren<brindlet::SectionView*>()) {
        titles << section->headerLabel()->text();
    }
    return titles;
}

// The room a tool page has in the main window at its default size of 1300 x 800: the detail
// column beside the sidebar and the tool list, below the menu bar and the page's own bar.
inline constexpr QSize defaultToolPageSize { 700, 740 };
// The room it has at the window's minimum size.
inline constexpr QSize smallestToolPageSize { 370, 500 };

// Shows `page` alone at `size` and lets its layouts settle.
inline void showAt(QWidget& page, QSize size)
{
    page.resize(size);
    page.show();
    QApplication::processEvents();
    QApplication::processEvents();
}

// Where `child` lies in `page`'s coordinates.
inline QRect rectIn(const QWidget& page, const QWidget& child)
{
    return QRect(child.mapTo(&page, QPoint(0, 0)), child.size());
}

// Whether `child` is shown whole within `page` without scrolling.
inline bool isInView(const QWidget& page, const QWidget& child)
{
    return child.isVisibleTo(&page) && page.rect().contains(rectIn(page, child));
}

} // namespace testsupport
