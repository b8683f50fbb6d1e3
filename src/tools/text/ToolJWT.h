#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The JWT tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolJWT final : public StoredTool {
public:
    ToolJWT()
        : StoredTool(
            QStringLiteral("JWT"), QStringLiteral("JSON Web Token"), "key.icloud"_sym, { ToolGroup::cryptography() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
