#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The Unescape Backslash tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolUnescapeBackslash final : public StoredTool {
public:
    ToolUnescapeBackslash()
        : StoredTool(QStringLiteral("Unescape Backslash"), QStringLiteral("Unescape backslash"), QStringLiteral("chevron.left.forwardslash.chevron.right"),
                     {ToolGroup::formatter()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
