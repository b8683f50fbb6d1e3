#pragma once

#include "tools/framework/ToolGroup.h"

#include <QList>
#include <QString>

namespace brindlet {

// The contract every developer tool fulfils. Lists, titles, search and favourites read the
// `name`; lists and search the `description`; the tool row the `systemName`; the group pages
// the `groups`. Each tool type also builds its own page (`createPage()`), which the single-tool
// page shows; that part is not in the contract, the router picks the concrete type.
class Tool {
public:
    virtual ~Tool() = default;

    virtual QString name() const = 0;
    virtual QString description() const = 0;
    virtual QString systemName() const = 0;
    virtual QList<ToolGroup> groups() const = 0;
};

// The shape every tool type shares: the four values are constants set by the tool's
// parameterless constructor, and a tool value carries nothing else (its state lives in the
// tool's shared manager).
class StoredTool : public Tool {
public:
    QString name() const override { return m_name; }
    QString description() const override { return m_description; }
    QString systemName() const override { return m_systemName; }
    QList<ToolGroup> groups() const override { return m_groups; }

protected:
    StoredTool(QString name, QString description, QString systemName, QList<ToolGroup> groups)
        : m_name(std::move(name))
        , m_description(std::move(description))
        , m_systemName(std::move(systemName))
        , m_groups(std::move(groups))
    {
    }

private:
    QString m_name;
    QString m_description;
    QString m_systemName;
    QList<ToolGroup> m_groups;
};

} // namespace brindlet
