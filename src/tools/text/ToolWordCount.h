#pragma once

#include "tools/framework/Tool.h"

#include <QWidget>

namespace brindlet {

// The Word Counter tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolWordCount final : public StoredTool {
public:
    ToolWordCount()
        : StoredTool(QStringLiteral("Word Counter"), QStringLiteral("Count words and characters"), QStringLiteral("text.quote"),
                     {ToolGroup::text()})
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
