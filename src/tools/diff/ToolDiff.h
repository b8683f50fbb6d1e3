#pragma once

#include "tools/framework/Tool.h"

class QWidget;

namespace brindlet {

// The Diff tool: two texts compared as coloured text or in a visual diff. Its state lives in
// ToolDiffManager::shared(); its page is a ToolDiffView.
class ToolDiff final : public StoredTool {
public:
    ToolDiff();

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
