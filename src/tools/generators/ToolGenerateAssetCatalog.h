#pragma once

#include "tools/framework/Tool.h"
#include "tools/generators/ToolGenerateAssetCatalogManager.h"

class QWidget;

namespace brindlet {

// Writes an app-icon set (AppIcon.appiconset) from one picture, chosen in a dialog or dropped on
// the page, for the idioms switched on. State lives in the shared manager.
class ToolGenerateAssetCatalog final : public StoredTool {
public:
    using Manager = ToolGenerateAssetCatalogManager;

    ToolGenerateAssetCatalog();

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
