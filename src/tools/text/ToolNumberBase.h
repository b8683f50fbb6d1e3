#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Number tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolNumberBase final : public StoredTool {
public:
    ToolNumberBase()
        : StoredTool(QStringLiteral("Number"), QStringLiteral("Convert number bases"), "10.square"_sym,
            { ToolGroup::converter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
