#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolUnescapeBackslashManager.h"
#include "tools/text/ToolUnescapeBackslashView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Turns the backslash escapes of a text (\n, \t, \" ...) into the characters they stand for.
// State lives in the shared manager.
class ToolUnescapeBackslash final : public StoredTool {
public:
    using Manager = ToolUnescapeBackslashManager;

    ToolUnescapeBackslash()
        : StoredTool(QStringLiteral("Unescape Backslash"), QStringLiteral("Unescape backslash"),
            "chevron.left.forwardslash.chevron.right"_sym, { ToolGroup::formatter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolUnescapeBackslashView(manager()); }
};

} // namespace brindlet
