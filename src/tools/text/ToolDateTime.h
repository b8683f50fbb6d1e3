#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Date Time tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolDateTime final : public StoredTool {
public:
    ToolDateTime()
        : StoredTool(
            QStringLiteral("Date Time"), QStringLiteral("Unix timestamp"), "calendar"_sym, { ToolGroup::converter() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
