#pragma once

class QScrollArea;
class QWidget;

namespace brindlet::View {

// Fills `page` with a frameless scroll area that scrolls `content` vertically only; the content
// takes the page's width and keeps the page's background.
QScrollArea* scrollingPage(QWidget* page, QWidget* content);

} // namespace brindlet::View
