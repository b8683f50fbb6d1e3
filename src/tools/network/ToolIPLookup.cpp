/*
 * Describes the tool to the tool framework and builds its page around the shared manager.
 */
#include "tools/network/ToolIPLookup.h"

#include "foundation/UserDefaults.h"
#include "tools/network/ToolIPLookupView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolIPLookup::ToolIPLookup()
    : StoredTool(
        QStringLiteral("IP Lookup"), QStringLiteral("Public IP Geolocation"), "pin"_sym, { ToolGroup::network() })
{
}

QWidget* ToolIPLookup::createPage() const
{
    // The tile template is read here, so a changed setting reaches only pages created afterwards.
    return new ToolIPLookupView(manager(), Manager::mapTiles(plimsworth::UserDefaults::standard()));
}

} // namespace brindlet
