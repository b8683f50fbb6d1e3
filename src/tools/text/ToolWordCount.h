#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolWordCountManager.h"
#include "tools/text/ToolWordCountView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Word Counter tool as the catalogue knows it: its name, description, symbol and groups; its model
// is the shared manager and its page a ToolWordCountView of it.
class ToolWordCount final : public StoredTool {
public:
    using Manager = ToolWordCountManager;

    ToolWordCount()
        : StoredTool(QStringLiteral("Word Counter"), QStringLiteral("Count words and characters"), "text.quote"_sym,
            { ToolGroup::text() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolWordCountView(manager()); }
};

} // namespace brindlet
