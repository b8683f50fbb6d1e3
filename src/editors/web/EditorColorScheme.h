#pragma once

class QPalette;
class QWidget;

namespace brindlet {

// The colour scheme an editor is drawn for; it picks Option::darkTheme or Option::lightTheme.
enum class ColorScheme { light, dark };

// The scheme of a palette: dark when its window colour is dark.
ColorScheme colorSchemeOf(const QPalette& palette);
// The scheme `widget` is shown in (the application's palette when `widget` is null).
ColorScheme currentColorScheme(const QWidget* widget);

} // namespace brindlet
