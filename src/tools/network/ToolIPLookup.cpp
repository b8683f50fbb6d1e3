#include "tools/network/ToolIPLookup.h"

#include <QWidget>

namespace brindlet {

ToolIPLookup::ToolIPLookup()
    : StoredTool(QStringLiteral("IP Lookup"), QStringLiteral("Public IP Geolocation"), QStringLiteral("pin"),
                 {ToolGroup::network()})
{
}

QWidget* ToolIPLookup::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
