#pragma once

#include "tools/framework/Tool.h"
#include "tools/image/ToolColorPickerManager.h"

class QWidget;

namespace brindlet {

// The Color Picker tool: a foreground and a background colour, their contrast level, and the hex,
// RGB and HSB forms of the one being edited. Its model is the shared manager and its page a
// ToolColorPickerView of it.
class ToolColorPicker final : public StoredTool {
public:
    using Manager = ToolColorPickerManager;
    using Layer = ToolColorPickerManager::Layer;

    ToolColorPicker();

    Manager& manager() const { return Manager::shared(); }

    // The tool's page; the caller owns it.
    QWidget* createPage() const;
};

} // namespace brindlet
