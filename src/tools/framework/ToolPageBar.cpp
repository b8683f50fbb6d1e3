/*
 * Adds a row with one right-aligned button to the top of a page and returns the button, for the
 * caller to connect.
 */
#include "tools/framework/ToolPageBar.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace brindlet {

QPushButton* ToolPageBar::insertAction(QWidget* page, const QString& title)
{
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    const int padding = page->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    row->setContentsMargins(padding, padding, padding, 0);
    row->addStretch(1);
    auto* button = new QPushButton(title, bar);
    // In a dialog, an auto-default button with the focus would also answer to plain Return.
    button->setAutoDefault(false);
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    button->setToolTip(QStringLiteral("%1 (Ctrl+Return)").arg(title));
    row->addWidget(button);
    // The cast is unchecked, so `page` must already have a box layout.
    static_cast<QBoxLayout*>(page->layout())->insertWidget(0, bar);
    return button;
}

} // namespace brindlet
