#pragma once

#include "tools/framework/Tool.h"

class QWidget;

namespace brindlet {

// The Color Picker tool as the catalogue knows it: its name, description, symbol and groups. Its page
// stays empty until the tool itself is built.
class ToolColorPicker final : public StoredTool {
public:
    ToolColorPicker();

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
