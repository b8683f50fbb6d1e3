#include "tools/generators/ToolGenerateModel.h"

#include <QWidget>

namespace brindlet {

ToolGenerateModel::ToolGenerateModel()
    : StoredTool(QStringLiteral("Generate Model"), QStringLiteral("Generate model from JSON data"), QStringLiteral("drop"),
                 {ToolGroup::generator()})
{
}

QWidget* ToolGenerateModel::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
