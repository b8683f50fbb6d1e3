#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Text Case tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolTextCase final : public StoredTool {
public:
    ToolTextCase()
        : StoredTool(
            QStringLiteral("Text Case"), QStringLiteral("Convert text cases"), "textformat"_sym, { ToolGroup::text() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
