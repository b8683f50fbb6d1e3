#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The XML tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolXml final : public StoredTool {
public:
    ToolXml()
        : StoredTool(QStringLiteral("XML"), QStringLiteral("Beautify and minify XML"), QStringLiteral("greaterthan"),
                     {ToolGroup::formatter()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
