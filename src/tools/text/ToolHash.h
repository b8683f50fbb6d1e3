#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Hash tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolHash final : public StoredTool {
public:
    ToolHash()
        : StoredTool(
            QStringLiteral("Hash"), QStringLiteral("Apply hash functions"), "number"_sym, { ToolGroup::cryptography() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
