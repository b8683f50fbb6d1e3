#include "tools/generators/ToolGenerateAssetCatalog.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolGenerateAssetCatalog::ToolGenerateAssetCatalog()
    : StoredTool(QStringLiteral("Generate Asset Catalog"), QStringLiteral("Generate AppIcon.appiconset"), "photo"_sym,
        { ToolGroup::iOS(), ToolGroup::generator() })
{
}

QWidget* ToolGenerateAssetCatalog::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
