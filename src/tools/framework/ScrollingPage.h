#pragma once

#include <qnamespace.h>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace brindlet::View {

// Makes `scroll` a page's scroller: frameless, its content widget resized with the view, scrolling
// vertically as needed and horizontally as `horizontal` says.
void setUpScrolling(QScrollArea& scroll, Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);

// Fills `page` with a frameless scroll area that scrolls `content` vertically, and sideways only
// when the page is narrower than the content can be; the content takes the page's width and
// keeps the page's background.
QScrollArea* scrollingPage(QWidget* page, QWidget* content);

// Fills `page` with a scrolling column of sections (20 points of margin and spacing) and returns
// the column for the caller to add its sections and closing stretch to.
QVBoxLayout* scrollingColumn(QWidget* page);

} // namespace brindlet::View
