#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The Hash tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolHash final : public StoredTool {
public:
    ToolHash()
        : StoredTool(QStringLiteral("Hash"), QStringLiteral("Apply hash functions"), QStringLiteral("number"),
                     {ToolGroup::cryptography()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
