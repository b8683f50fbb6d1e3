#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The URL tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolURL final : public StoredTool {
public:
    ToolURL()
        : StoredTool(
            QStringLiteral("URL"), QStringLiteral("Encode and decode URL"), "link"_sym, { ToolGroup::converter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
