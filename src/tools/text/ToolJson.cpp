#include "tools/text/ToolJson.h"

#include <QWidget>

namespace brindlet {

ToolJson::ToolJson()
    : StoredTool(QStringLiteral("JSON"), QStringLiteral("Beautify and minify JSON"), QStringLiteral("curlybraces"),
                 {ToolGroup::formatter()})
{
    Manager::shared(); // the catalogue creates the manager
}

QWidget* ToolJson::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
