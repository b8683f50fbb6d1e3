#include "tools/generators/ToolGenerateModel.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolGenerateModel::ToolGenerateModel()
    : StoredTool(QStringLiteral("Generate Model"), QStringLiteral("Generate model from JSON data"), "drop"_sym,
        { ToolGroup::generator() })
{
}

QWidget* ToolGenerateModel::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
