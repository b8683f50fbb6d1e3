#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolChoicePage.h"
#include "tools/text/ToolTextCaseManager.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Rewrites the text of its input pane in the case style chosen (snake_case, camelCase...), struck
// through or reversed; the output follows 0.5 s after typing and 0.1 s after a new style.
// State lives in the shared manager.
class ToolTextCase final : public StoredTool {
public:
    using Manager = ToolTextCaseManager;
    using Transform = ToolTextCaseManager::Transform;

    // How long a new style choice waits before the output follows (seconds).
    static constexpr double transformDelay = 0.1;

    ToolTextCase()
        : StoredTool(
            QStringLiteral("Text Case"), QStringLiteral("Convert text cases"), "textformat"_sym, { ToolGroup::text() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolChoicePage(manager(), QStringLiteral("Transform"), transformDelay); }
};

} // namespace brindlet
