#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Calculator tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolCalculator final : public StoredTool {
public:
    ToolCalculator()
        : StoredTool(QStringLiteral("Calculator"), QStringLiteral("Math expression"), "plus.forwardslash.minus"_sym,
            { ToolGroup::utility() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
