#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolFormatSQLManager.h"
#include "tools/text/ToolFormatSQLView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Lays out the SQL of its input pane readably when "Format" is pressed. State lives in the
// shared manager.
class ToolFormatSQL final : public StoredTool {
public:
    using Manager = ToolFormatSQLManager;

    ToolFormatSQL()
        : StoredTool(QStringLiteral("Format SQL"), QStringLiteral("Format query string"), "text.quote"_sym,
            { ToolGroup::formatter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolFormatSQLView(manager()); }
};

} // namespace brindlet
