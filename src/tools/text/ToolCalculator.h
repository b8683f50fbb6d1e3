#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolCalculatorManager.h"
#include "tools/text/ToolCalculatorView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Evaluates the math expressions typed in and shows their results as rows. State lives in the
// shared manager.
class ToolCalculator final : public StoredTool {
public:
    using Manager = ToolCalculatorManager;

    ToolCalculator()
        : StoredTool(QStringLiteral("Calculator"), QStringLiteral("Math expression"), "plus.forwardslash.minus"_sym,
            { ToolGroup::utility() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolCalculatorView(manager()); }
};

} // namespace brindlet
