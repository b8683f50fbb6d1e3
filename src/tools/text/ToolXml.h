#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The XML tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolXml final : public StoredTool {
public:
    ToolXml()
        : StoredTool(QStringLiteral("XML"), QStringLiteral("Beautify and minify XML"), "greaterthan"_sym,
            { ToolGroup::formatter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
