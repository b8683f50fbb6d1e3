#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolFormatTextManager.h"
#include "tools/text/ToolFormatTextView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Format Text tool: runs the user's own `format(text)` scripts on a text. Its model is the
// shared manager (which keeps the transforms) and its page a ToolFormatTextView of it.
class ToolFormatText final : public StoredTool {
public:
    using Manager = ToolFormatTextManager;
    using Transform = ToolFormatTextTransform;

    ToolFormatText()
        : StoredTool(QStringLiteral("Format Text"), QStringLiteral("Format text with transformations"),
            "text.insert"_sym, { ToolGroup::formatter(), ToolGroup::text() })
    {
        Manager::shared(); // building the catalogue makes the tool's model and loads the transforms
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolFormatTextView(manager()); }
};

} // namespace brindlet
