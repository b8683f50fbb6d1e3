#pragma once

#include "tools/framework/Tool.h"

class QWidget;

namespace brindlet {

// The IP Lookup tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolIPLookup final : public StoredTool {
public:
    ToolIPLookup();

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
