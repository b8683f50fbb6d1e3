#include "tools/network/ToolIPLookup.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolIPLookup::ToolIPLookup()
    : StoredTool(
        QStringLiteral("IP Lookup"), QStringLiteral("Public IP Geolocation"), "pin"_sym, { ToolGroup::network() })
{
}

QWidget* ToolIPLookup::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
