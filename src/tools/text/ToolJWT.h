#pragma once

#include "preferences/Store.h"
#include "tools/framework/Tool.h"
#include "tools/text/ToolJWTManager.h"
#include "tools/text/ToolJWTView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Decodes a JSON Web Token into its header, payload and signature. State lives in the shared
// manager.
class ToolJWT final : public StoredTool {
public:
    using Manager = ToolJWTManager;

    ToolJWT()
        : StoredTool(
            QStringLiteral("JWT"), QStringLiteral("JSON Web Token"), "key.icloud"_sym, { ToolGroup::cryptography() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolJWTView(manager(), Store::shared()); }
};

} // namespace brindlet
