#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The Format SQL tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolFormatSQL final : public StoredTool {
public:
    ToolFormatSQL()
        : StoredTool(QStringLiteral("Format SQL"), QStringLiteral("Format query string"), QStringLiteral("text.quote"),
                     {ToolGroup::formatter()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
