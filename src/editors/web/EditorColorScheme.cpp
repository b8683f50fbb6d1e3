#include "editors/web/EditorColorScheme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace brindlet {

ColorScheme colorSchemeOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme currentColorScheme(const QWidget* widget)
{
    return colorSchemeOf(widget != nullptr ? widget->palette() : QApplication::palette());
}

} // namespace brindlet
