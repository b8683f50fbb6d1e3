#pragma once

namespace brindlet {

// The colour scheme an editor is drawn for; it picks Option::darkTheme or Option::lightTheme.
enum class ColorScheme { light, dark };

// The application's scheme now (plimsworth::Appearance). Main thread.
ColorScheme currentColorScheme();

} // namespace brindlet
