#pragma once

#include "tools/framework/Tool.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

namespace brindlet {

// A tool of any type behind one value: what routes, selections, lists and favourites carry.
// Its identity is the name followed directly by the description; two values are equal when
// their names, descriptions and groups are equal.
class AnyTool {
public:
    AnyTool() = default;
    template <class T>
    requires std::is_base_of_v<Tool, T>
    explicit AnyTool(T tool)
        : m_tool(std::make_shared<const T>(std::move(tool)))
    {
    }
    explicit AnyTool(std::shared_ptr<const Tool> tool)
        : m_tool(std::move(tool))
    {
    }

    // The wrapped tool. Only a default-constructed value has none; reading it then is a bug.
    const Tool& tool() const { return *m_tool; }
    bool isNull() const { return !m_tool; }

    QString id() const;

    friend bool operator==(const AnyTool& a, const AnyTool& b);

    // The catalogue of the twenty-one tools, built afresh on every call (defined with the
    // catalogue, which knows every tool type).
    static QList<AnyTool> all();

private:
    std::shared_ptr<const Tool> m_tool;
};

size_t qHash(const AnyTool& tool, size_t seed = 0) noexcept;

} // namespace brindlet

template <> struct std::hash<brindlet::AnyTool> {
    size_t operator()(const brindlet::AnyTool& tool) const noexcept { return brindlet::qHash(tool); }
};

Q_DECLARE_METATYPE(brindlet::AnyTool)
