/*
 * Gives wrapped tools their identity, equality and hash. The hash draws on the same name,
 * description and groups that equality compares, so the two must change together.
 */
#include "tools/framework/AnyTool.h"

namespace brindlet {

QString AnyTool::id() const
{
    return m_tool ? m_tool->name() + m_tool->description() : QString();
}

bool operator==(const AnyTool& a, const AnyTool& b)
{
    if (!a.m_tool || !b.m_tool) {
        // With a null on either side, the pointers are equal only when both are null.
        return a.m_tool == b.m_tool;
    }
    return a.m_tool->name() == b.m_tool->name() && a.m_tool->description() == b.m_tool->description()
        && a.m_tool->groups() == b.m_tool->groups();
}

size_t qHash(const AnyTool& tool, size_t seed) noexcept
{
    if (tool.isNull()) {
        return seed;
    }
    // Name, description, then the groups: their count, then each group's name and symbol.
    const QList<ToolGroup> groups = tool.tool().groups();
    size_t hash = qHashMulti(seed, tool.tool().name(), tool.tool().description(), groups.size());
    for (const ToolGroup& group : groups) {
        // Each result seeds the next, so the order of the groups counts.
        hash = qHashMulti(hash, group.name(), group.symbol());
    }
    return hash;
}

} // namespace brindlet
