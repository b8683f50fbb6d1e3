#include "tools/image/ToolColorPicker.h"

#include <QWidget>

namespace brindlet {

ToolColorPicker::ToolColorPicker()
    : StoredTool(QStringLiteral("Color Picker"), QStringLiteral("Inspect color model"), QStringLiteral("paintpalette"),
                 {ToolGroup::graphic(), ToolGroup::converter()})
{
}

QWidget* ToolColorPicker::createPage() const
{
    return new QWidget;
}

} // namespace brindlet
