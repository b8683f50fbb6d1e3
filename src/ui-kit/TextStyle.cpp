/*
 * Maps a text style to a size in two independent ways: pointSize gives a fixed nominal number, and
 * font scales the application font by a ratio. Neither uses the other, so changing a size in one
 * leaves the other as it was. The application font is read on each call, and a font already
 * returned does not follow later changes to it.
 */
#include "ui-kit/TextStyle.h"

#include <QGuiApplication>

namespace plimsworth {

double pointSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 34;
    case TextStyle::title:
        return 28;
    case TextStyle::title2:
        return 22;
    case TextStyle::title3:
        return 20;
    case TextStyle::headline:
        return 17;
    case TextStyle::subheadline:
        return 15;
    case TextStyle::body:
        return 17;
    case TextStyle::callout:
        return 16;
    case TextStyle::footnote:
        return 13;
    case TextStyle::caption:
        return 12;
    case TextStyle::caption2:
        return 11;
    }
    return 17;
}

QFont font(TextStyle style)
{
    // Desktop sizes relative to the body text, which is the application font.
    double scale = 1.0;
    // The ratios are over 13: a 13-point application font gives title2 17 points, a 10-point one
    // about 13.1.
    switch (style) {
    case TextStyle::largeTitle:
        scale = 26.0 / 13;
        break;
    case TextStyle::title:
        scale = 22.0 / 13;
        break;
    case TextStyle::title2:
        scale = 17.0 / 13;
        break;
    case TextStyle::title3:
        scale = 15.0 / 13;
        break;
    case TextStyle::headline:
    case TextStyle::body:
        break;
    case TextStyle::callout:
        scale = 12.5 / 13;
        break;
    case TextStyle::subheadline:
        scale = 12.0 / 13;
        break;
    case TextStyle::footnote:
    case TextStyle::caption:
        scale = 11.5 / 13;
        break;
    case TextStyle::caption2:
        scale = 11.0 / 13;
        break;
    }
    QFont result = QGuiApplication::font();
    // A QFont sized in pixels reports a point size of -1, so its pixel size is scaled instead and
    // rounded: 16 pixels at 11/13 is 13.54, which becomes 14.
    if (result.pointSizeF() > 0) {
        result.setPointSizeF(result.pointSizeF() * scale);
    } else if (result.pixelSize() > 0) {
        result.setPixelSize(static_cast<int>(result.pixelSize() * scale + 0.5));
    }
    // Set for each style, so a bold application font turns regular for all but headline.
    result.setBold(style == TextStyle::headline);
    return result;
}

} // namespace plimsworth
