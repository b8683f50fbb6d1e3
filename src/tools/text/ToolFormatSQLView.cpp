/*
 * Adds a "Format" button to the bar of a tool's input and output page, and has each click start
 * the given manager's format().
 */
#include "tools/text/ToolFormatSQLView.h"

#include "tools/framework/ToolPageBar.h"
#include "tools/text/ToolFormatSQLManager.h"

#include <QPushButton>

namespace brindlet {

ToolFormatSQLView::ToolFormatSQLView(ToolFormatSQLManager& manager, QWidget* parent)
    : ToolIOPage(manager, parent)
{
    m_format = ToolPageBar::insertAction(this, QStringLiteral("Format"));

    connect(m_format, &QPushButton::clicked, &manager, [model = &manager] { model->format(); });
}

} // namespace brindlet
