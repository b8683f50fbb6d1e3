#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolDateTimeManager.h"
#include "tools/text/ToolDateTimeView.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

// The Date Time tool: one moment as a date, a Unix timestamp, several formats and its calendar
// components. Its model is the shared manager and its page a ToolDateTimeView of it.
class ToolDateTime final : public StoredTool {
public:
    using Manager = ToolDateTimeManager;

    ToolDateTime()
        : StoredTool(
            QStringLiteral("Date Time"), QStringLiteral("Unix timestamp"), "calendar"_sym, { ToolGroup::converter() })
    {
        Manager::shared(); // building the catalogue makes the tool's model
    }

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const { return new ToolDateTimeView(manager()); }
};

} // namespace brindlet
