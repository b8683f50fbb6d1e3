/*
 * Registers the JSON tool under the formatter group and builds its pages, which all work on the
 * one shared manager and so show the same state.
 */
#include "tools/text/ToolJson.h"
#include "ui-kit/SymbolIcons.h"

#include "preferences/Store.h"
#include "tools/text/ToolJsonView.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolJson::ToolJson()
    : StoredTool(QStringLiteral("JSON"), QStringLiteral("Beautify and minify JSON"), "curlybraces"_sym,
        { ToolGroup::formatter() })
{
    Manager::shared(); // the catalogue creates the manager
}

QWidget* ToolJson::createPage() const
{
    return new ToolJsonView(manager(), Store::shared());
}

} // namespace brindlet
