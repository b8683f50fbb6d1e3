/*
 * Gives the tool base its name, description, icon and groups, and builds pages that share one
 * manager and so show the same colours.
 */
#include "tools/image/ToolColorPicker.h"

#include "tools/image/ToolColorPickerView.h"
#include "ui-kit/SymbolIcons.h"

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolColorPicker::ToolColorPicker()
    : StoredTool(QStringLiteral("Color Picker"), QStringLiteral("Inspect color model"), "paintpalette"_sym,
        { ToolGroup::graphic(), ToolGroup::converter() })
{
}

QWidget* ToolColorPicker::createPage() const
{
    return new ToolColorPickerView(manager());
}

} // namespace brindlet
