#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Format Text tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolFormatText final : public StoredTool {
public:
    ToolFormatText()
        : StoredTool(QStringLiteral("Format Text"), QStringLiteral("Format text with transformations"),
            "text.insert"_sym, { ToolGroup::formatter(), ToolGroup::text() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
