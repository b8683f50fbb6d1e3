#pragma once

#include <QFont>

namespace plimsworth {

// The named text styles of the views.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

// The nominal point size of a text style (largeTitle 34 ... caption2 11; body and headline 17).
double pointSize(TextStyle style);

// The font the widgets use for a text style: the application font, scaled for the style
// (headline is bold).
QFont font(TextStyle style);

} // namespace plimsworth
