/*
 * Describes the icon-set tool to its base class and builds its page on the shared manager, so a
 * new page shows the picture and switches already chosen.
 */
#include "tools/generators/ToolGenerateAssetCatalog.h"

#include "tools/generators/ToolGenerateAssetCatalogView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolGenerateAssetCatalog::ToolGenerateAssetCatalog()
    : StoredTool(QStringLiteral("Generate Asset Catalog"), QStringLiteral("Generate AppIcon.appiconset"), "photo"_sym,
        { ToolGroup::iOS(), ToolGroup::generator() })
{
}

QWidget* ToolGenerateAssetCatalog::createPage() const
{
    return new ToolGenerateAssetCatalogView(manager());
}

} // namespace brindlet
