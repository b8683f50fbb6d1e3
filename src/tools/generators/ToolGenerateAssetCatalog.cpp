#include "tools/generators/ToolGenerateAssetCatalog.h"

#include <QWidget>

namespace brindlet {

ToolGenerateAssetCatalog::ToolGenerateAssetCatalog()
    : StoredTool(QStringLiteral("Generate Asset Catalog"), QStringLiteral("Generate AppIcon.appiconset"), QStringLiteral("photo"),
                 {ToolGroup::iOS(), ToolGroup::generator()})
{
}

QWidget* ToolGenerateAssetCatalog::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
