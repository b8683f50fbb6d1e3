#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolRegexManager.h"
#include "tools/text/ToolRegexView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Regex tool: tests a regular expression against a text. Its model is the shared manager and
// its page a ToolRegexView of it.
class ToolRegex final : public StoredTool {
public:
    using Manager = ToolRegexManager;
    using Match = ToolRegexMatch;

    ToolRegex()
        : StoredTool(QStringLiteral("Regex"), QStringLiteral("Regular expression"), "character.cursor.ibeam"_sym,
            { ToolGroup::text(), ToolGroup::utility() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolRegexView(manager()); }
};

} // namespace brindlet
