/*
 * Passes the Diff tool's name, description, symbol and group to StoredTool, and makes pages that
 * all work on the one shared manager.
 */
#include "tools/diff/ToolDiff.h"
#include "tools/diff/ToolDiffView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolDiff::ToolDiff()
    : StoredTool(QStringLiteral("Diff"), QStringLiteral("Show difference between texts"),
        "rectangle.trailinghalf.inset.filled"_sym, { ToolGroup::diff() })
{
}

QWidget* ToolDiff::createPage() const
{
    return new ToolDiffView(ToolDiffManager::shared());
}

} // namespace brindlet
