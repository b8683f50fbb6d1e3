#include "tools/image/ToolColorPicker.h"
#include "ui-kit/SymbolIcons.h"

#include <QWidget>

namespace brindlet {

using namespace plimsworth::symbol_literals;

ToolColorPicker::ToolColorPicker()
    : StoredTool(QStringLiteral("Color Picker"), QStringLiteral("Inspect color model"), "paintpalette"_sym,
        { ToolGroup::graphic(), ToolGroup::converter() })
{
}

QWidget* ToolColorPicker::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
