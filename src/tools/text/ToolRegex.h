#pragma once

#include "tools/framework/Tool.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Regex tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolRegex final : public StoredTool {
public:
    ToolRegex()
        : StoredTool(QStringLiteral("Regex"), QStringLiteral("Regular expression"), "character.cursor.ibeam"_sym,
            { ToolGroup::text(), ToolGroup::utility() })
    {
    }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new QWidget; }
};

} // namespace brindlet
