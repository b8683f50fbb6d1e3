#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>

namespace brindlet {

class AnyTool;

// A named group of tools with the system symbol that stands for it. The name is the group's
// identity, but equality and hashing use both fields: a "Text" group with another symbol is a
// different group, and no tool is a member of it.
class ToolGroup {
public:
    ToolGroup() = default;
    ToolGroup(QString name, QString symbol);

    const QString& name() const { return m_name; }
    const QString& symbol() const { return m_symbol; }
    const QString& id() const { return m_name; }

    friend bool operator==(const ToolGroup& a, const ToolGroup& b)
    {
        return a.m_name == b.m_name && a.m_symbol == b.m_symbol;
    }

    // The thirteen groups, each made once on first use.
    static const ToolGroup& all();
    static const ToolGroup& favorites();
    static const ToolGroup& converter();
    static const ToolGroup& cryptography();
    static const ToolGroup& generator();
    static const ToolGroup& formatter();
    static const ToolGroup& utility();
    static const ToolGroup& network();
    static const ToolGroup& text();
    static const ToolGroup& graphic();
    static const ToolGroup& diff();
    static const ToolGroup& iOS();
    static const ToolGroup& macOS();

    // The groups the sidebar lists after "All" and "Favorites": the candidates that at least one
    // catalogue tool lists, sorted by lower-cased name. Computed once from the catalogue and kept
    // (defined with the catalogue, which knows every tool type).
    static const QList<ToolGroup>& visibleGroups();
    // The same rule over any list of tools.
    static QList<ToolGroup> visibleGroups(const QList<AnyTool>& tools);

private:
    QString m_name;
    QString m_symbol;
};

size_t qHash(const ToolGroup& group, size_t seed = 0) noexcept;

} // namespace brindlet

template <> struct std::hash<brindlet::ToolGroup> {
    size_t operator()(const brindlet::ToolGroup& group) const noexcept { return brindlet::qHash(group); }
};
