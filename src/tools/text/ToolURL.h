#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolCodingPage.h"
#include "tools/text/ToolURLManager.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Percent-encodes the text of its input pane for a URL, or removes percent-encoding, 0.5 s after
// the last change of the input or the mode.
// State lives in the shared manager.
class ToolURL final : public StoredTool {
public:
    using Manager = ToolURLManager;
    using Mode = CodingMode;

    ToolURL()
        : StoredTool(
            QStringLiteral("URL"), QStringLiteral("Encode and decode URL"), "link"_sym, { ToolGroup::converter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolCodingPage(manager()); }
};

} // namespace brindlet
