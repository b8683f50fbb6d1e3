/*
 * Defines the fixed tool groups and works out which of them a list of tools makes visible. Each
 * group is a constant shared by reference, and visibleGroups() copies the ones in use into a
 * sorted list. Matching and hashing both go by name and symbol together.
 */
#include "tools/framework/ToolGroup.h"

#include "tools/framework/AnyTool.h"
#include "ui-kit/SymbolIcons.h"

#include <algorithm>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolGroup::ToolGroup(QString name, QString symbol)
    : m_name(std::move(name))
    , m_symbol(std::move(symbol))
{
}

const ToolGroup& ToolGroup::all()
{
    // A function-local static is built on the first call, once even if threads race, and the
    // reference stays valid until the program exits. The accessors below work the same way.
    static const ToolGroup group(QStringLiteral("All"), "house.fill"_sym);
    return group;
}

const ToolGroup& ToolGroup::favorites()
{
    static const ToolGroup group(QStringLiteral("Favorites"), "star.fill"_sym);
    return group;
}

const ToolGroup& ToolGroup::converter()
{
    static const ToolGroup group(QStringLiteral("Converter"), "waveform.path"_sym);
    return group;
}

const ToolGroup& ToolGroup::cryptography()
{
    static const ToolGroup group(QStringLiteral("Cryptography"), "lock"_sym);
    return group;
}

const ToolGroup& ToolGroup::generator()
{
    static const ToolGroup group(QStringLiteral("Generator"), "bolt"_sym);
    return group;
}

const ToolGroup& ToolGroup::formatter()
{
    static const ToolGroup group(QStringLiteral("Formatter"), "skew"_sym);
    return group;
}

const ToolGroup& ToolGroup::utility()
{
    static const ToolGroup group(QStringLiteral("Utility"), "wrench.and.screwdriver"_sym);
    return group;
}

const ToolGroup& ToolGroup::network()
{
    static const ToolGroup group(QStringLiteral("Network"), "network"_sym);
    return group;
}

const ToolGroup& ToolGroup::text()
{
    static const ToolGroup group(QStringLiteral("Text"), "textformat"_sym);
    return group;
}

const ToolGroup& ToolGroup::graphic()
{
    static const ToolGroup group(QStringLiteral("Graphic"), "photo.tv"_sym);
    return group;
}

const ToolGroup& ToolGroup::diff()
{
    static const ToolGroup group(QStringLiteral("Diff"), "rectangle.trailinghalf.filled"_sym);
    return group;
}

const ToolGroup& ToolGroup::iOS()
{
    static const ToolGroup group(QStringLiteral("iOS"), "iphone"_sym);
    return group;
}

const ToolGroup& ToolGroup::macOS()
{
    static const ToolGroup group(QStringLiteral("macOS"), "desktopcomputer"_sym);
    return group;
}

QList<ToolGroup> ToolGroup::visibleGroups(const QList<AnyTool>& tools)
{
    // "All" and "Favorites" are not candidates, so they do not appear in the result even if a tool
    // lists them. A new group must be added here to become visible.
    const QList<ToolGroup> candidates = { converter(), cryptography(), generator(), utility(), network(), formatter(),
        text(), iOS(), macOS(), graphic(), diff() };
    QList<ToolGroup> retained;
    for (const ToolGroup& candidate : candidates) {
        const bool listed = std::any_of(tools.begin(), tools.end(), [&](const AnyTool& tool) {
            const QList<ToolGroup> groups = tool.tool().groups();
            // Compares with operator==, so a tool that lists the right name with another symbol
            // does not make the group visible.
            return groups.contains(candidate);
        });
        if (listed) {
            // Each candidate is tested once, so a group used by several tools still appears once.
            // With no tools the result is empty.
            retained.append(candidate);
        }
    }
    // Plain string order of the lower-cased names (UTF-16 code units), stable for equal names.
    std::stable_sort(retained.begin(), retained.end(), [](const ToolGroup& a, const ToolGroup& b) {
        // Lower-casing puts "iOS" between "Graphic" and "macOS"; comparing the names as written
        // would put it after "Utility", since capitals come before small letters.
        return QString::compare(a.name().toLower(), b.name().toLower(), Qt::CaseSensitive) < 0;
    });
    return retained;
}

size_t qHash(const ToolGroup& group, size_t seed) noexcept
{
    // Uses the same two fields as operator==, so equal groups hash alike. A field added to the
    // comparison may be left out here, but one hashed here must also be compared there.
    return qHashMulti(seed, group.name(), group.symbol());
}

} // namespace brindlet
