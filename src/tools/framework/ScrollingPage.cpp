/*
 * Wraps page content in a frameless scroll area that fills the page. scrollingColumn() builds an
 * empty column and passes it through scrollingPage().
 */
#include "tools/framework/ScrollingPage.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet::View {

void setUpScrolling(QScrollArea& scroll, Qt::ScrollBarPolicy horizontal)
{
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setHorizontalScrollBarPolicy(horizontal);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QScrollArea* scrollingPage(QWidget* page, QWidget* content)
{
    auto* scroll = new QScrollArea(page);
    // A page narrower than its content (the smallest window) scrolls sideways rather than
    // cutting the content off.
    setUpScrolling(*scroll, Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

QVBoxLayout* scrollingColumn(QWidget* page)
{
    auto* form = new QWidget;
    // The form gets its layout before it is handed to the scroll area, as QScrollArea::setWidget()
    // requires; sections added to the column later still show.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    scrollingPage(page, form);
    return column;
}

} // namespace brindlet::View
