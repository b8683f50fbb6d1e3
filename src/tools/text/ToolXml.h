#pragma once

#include "preferences/Store.h"
#include "tools/framework/Tool.h"
#include "tools/text/ToolXmlManager.h"
#include "tools/text/ToolXmlView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// Beautifies and minifies the XML text of its input pane; the result, or the parser's message,
// shows in its output pane. State lives in the shared manager.
class ToolXml final : public StoredTool {
public:
    using Manager = ToolXmlManager;

    ToolXml()
        : StoredTool(QStringLiteral("XML"), QStringLiteral("Beautify and minify XML"), "greaterthan"_sym,
            { ToolGroup::formatter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolXmlView(manager(), Store::shared()); }
};

} // namespace brindlet
