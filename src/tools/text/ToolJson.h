#pragma once

#include "tools/framework/Tool.h"
#include "tools/text/ToolJsonManager.h"

class QWidget;

namespace brindlet {

// Beautifies and minifies the JSON text of its input pane; the result, or the parser's error
// message, shows in its output pane. State lives in the shared manager.
class ToolJson final : public StoredTool {
public:
    using Manager = ToolJsonManager;

    ToolJson();

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
