#include "tools/framework/ToolGroup.h"

#include "tools/framework/AnyTool.h"

#include <algorithm>

namespace brindlet {

ToolGroup::ToolGroup(QString name, QString symbol)
    : m_name(std::move(name))
    , m_symbol(std::move(symbol))
{
}

#define BRINDLET_TOOL_GROUP(function, title, symbolName)                                         \
    const ToolGroup& ToolGroup::function()                                                       \
    {                                                                                            \
        static const ToolGroup group(QStringLiteral(title), QStringLiteral(symbolName));         \
        return group;                                                                            \
    }

BRINDLET_TOOL_GROUP(all, "All", "house.fill")
BRINDLET_TOOL_GROUP(favorites, "Favorites", "star.fill")
BRINDLET_TOOL_GROUP(converter, "Converter", "waveform.path")
BRINDLET_TOOL_GROUP(cryptography, "Cryptography", "lock")
BRINDLET_TOOL_GROUP(generator, "Generator", "bolt")
BRINDLET_TOOL_GROUP(formatter, "Formatter", "skew")
BRINDLET_TOOL_GROUP(utility, "Utility", "wrench.and.screwdriver")
BRINDLET_TOOL_GROUP(network, "Network", "network")
BRINDLET_TOOL_GROUP(text, "Text", "textformat")
BRINDLET_TOOL_GROUP(graphic, "Graphic", "photo.tv")
BRINDLET_TOOL_GROUP(diff, "Diff", "rectangle.trailinghalf.filled")
BRINDLET_TOOL_GROUP(iOS, "iOS", "iphone")
BRINDLET_TOOL_GROUP(macOS, "macOS", "desktopcomputer")

#undef BRINDLET_TOOL_GROUP

QList<ToolGroup> ToolGroup::visibleGroups(const QList<AnyTool>& tools)
{
    const QList<ToolGroup> candidates = {converter(), cryptography(), generator(), utility(), network(), formatter(),
                                         text(),      iOS(),          macOS(),     graphic(), diff()};
    QList<ToolGroup> retained;
    for (const ToolGroup& candidate : candidates) {
        const bool listed = std::any_of(tools.begin(), tools.end(), [&](const AnyTool& tool) {
            const QList<ToolGroup> groups = tool.tool().groups();
            return groups.contains(candidate);
        });
        if (listed) {
            retained.append(candidate);
        }
    }
    // Plain string order of the lower-cased names (UTF-16 code units), stable for equal names.
    std::stable_sort(retained.begin(), retained.end(), [](const ToolGroup& a, const ToolGroup& b) {
        return QString::compare(a.name().toLower(), b.name().toLower(), Qt::CaseSensitive) < 0;
    });
    return retained;
}

size_t qHash(const ToolGroup& group, size_t seed) noexcept
{
    return qHashMulti(seed, group.name(), group.symbol());
}

} // namespace brindlet
