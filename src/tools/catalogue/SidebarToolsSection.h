#pragma once

#include "tools/framework/ToolGroup.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace brindlet {

// The "Tools" section of the sidebar: one row per group, "All" and "Favorites" first, then the
// visible groups. Rows are identified by the group's name; choosing one shows its group page.
class SidebarToolsSection {
public:
    static QString header() { return QStringLiteral("Tools"); }
    static QList<ToolGroup> groups();
};

// A sidebar row of a tool group: its symbol in a 20-point column, its name, and space.
class SidebarToolGroupRow : public QWidget {
    Q_OBJECT
public:
    explicit SidebarToolGroupRow(const ToolGroup& group, QWidget* parent = nullptr);

    const ToolGroup& group() const { return m_group; }

private:
    ToolGroup m_group;
};

} // namespace brindlet
