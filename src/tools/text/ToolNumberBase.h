#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolNumberBaseManager.h"
#include "tools/text/ToolNumberBaseView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Shows one whole number in binary, octal, decimal and hexadecimal; typing or pasting into any
// row updates the other three. State lives in the shared manager.
class ToolNumberBase final : public StoredTool {
public:
    using Manager = ToolNumberBaseManager;
    using Base = ToolNumberBaseManager::Base;

    ToolNumberBase()
        : StoredTool(QStringLiteral("Number"), QStringLiteral("Convert number bases"), "10.square"_sym,
            { ToolGroup::converter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolNumberBaseView(manager()); }
};

} // namespace brindlet
