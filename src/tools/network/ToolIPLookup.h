#pragma once

#include "tools/framework/Tool.h"
#include "tools/network/ToolIPLookupManager.h"

class QWidget;

namespace brindlet {

// The IP Lookup tool: the machine's public address and where it is. Its model is the shared
// manager and its page a ToolIPLookupView of it.
class ToolIPLookup final : public StoredTool {
public:
    using Manager = ToolIPLookupManager;

    ToolIPLookup();

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
