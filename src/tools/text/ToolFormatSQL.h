#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Format SQL tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolFormatSQL final : public StoredTool {
public:
    ToolFormatSQL()
        : StoredTool(QStringLiteral("Format SQL"), QStringLiteral("Format query string"), "text.quote"_sym,
            { ToolGroup::formatter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
