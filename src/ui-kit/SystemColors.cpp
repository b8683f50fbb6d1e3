// The system colours, greys and fixed palettes of Color: values apart from the colour type itself.
#include "ui-kit/Color.h"

namespace plimsworth {

namespace {

// Builds one colour from a light and a dark value. The hex strings carry no alpha, so it is given
// separately and may differ between the two: secondaryLabel is black at 0.50 in light and white at
// 0.55 in dark.
Color dynamicFromHex(const char* lightHex, double lightAlpha, const char* darkHex, double darkAlpha)
{
    // Color's own constructor reads the hex string; only its red, green and blue are kept, and the
    // alpha from the table goes in with them.
    const auto make = [](const char* hex, double alpha) {
        const Color::RGB rgb = Color(QString::fromLatin1(hex)).rgb();
        return Color::fromRgb(rgb.red, rgb.green, rgb.blue, alpha);
    };
    // Light comes first, dark second. Both have the same type, so swapping them would compile and
    // turn every system colour around.
    return Color(make(lightHex, lightAlpha), make(darkHex, darkAlpha));
}

} // namespace

// System colours: light and dark values, each read at use.
#define PLIMSWORTH_SYSTEM_COLOR(name, lightHex, lightAlpha, darkHex, darkAlpha)                                        \
    const Color& Color::name()                                                                                         \
    {                                                                                                                  \
        static const Color color = dynamicFromHex(lightHex, lightAlpha, darkHex, darkAlpha);                           \
        return color;                                                                                                  \
    }

// Each line defines one accessor, which must also be declared in Color. Its colour is built on the
// first call, so code that runs during start-up can use it without depending on the order of
// static initialisation, and the reference stays valid until the program's statics are destroyed.
// Equal light and dark values, as in systemGray, give the same colour in both appearances.
PLIMSWORTH_SYSTEM_COLOR(separator, "000000", 0.10, "FFFFFF", 0.10)
PLIMSWORTH_SYSTEM_COLOR(placeholderText, "000000", 0.25, "FFFFFF", 0.25)
PLIMSWORTH_SYSTEM_COLOR(label, "000000", 0.85, "FFFFFF", 0.85)
PLIMSWORTH_SYSTEM_COLOR(secondaryLabel, "000000", 0.50, "FFFFFF", 0.55)
PLIMSWORTH_SYSTEM_COLOR(tertiaryLabel, "000000", 0.26, "FFFFFF", 0.25)
PLIMSWORTH_SYSTEM_COLOR(quaternaryLabel, "000000", 0.10, "FFFFFF", 0.10)
PLIMSWORTH_SYSTEM_COLOR(windowBackground, "ECECEC", 1.0, "323232", 1.0)
PLIMSWORTH_SYSTEM_COLOR(underPageBackground, "969696", 0.90, "282828", 1.0)
PLIMSWORTH_SYSTEM_COLOR(controlBackground, "FFFFFF", 1.0, "1E1E1E", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGray, "8E8E93", 1.0, "8E8E93", 1.0)
PLIMSWORTH_SYSTEM_COLOR(link, "0068DA", 1.0, "419CFF", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemBlue, "007AFF", 1.0, "0A84FF", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemPurple, "AF52DE", 1.0, "BF5AF2", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGreen, "28CD41", 1.0, "32D74B", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemYellow, "FFCC00", 1.0, "FFD60A", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemOrange, "FF9500", 1.0, "FF9F0A", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemPink, "FF2D55", 1.0, "FF375F", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemRed, "FF3B30", 1.0, "FF453A", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemTeal, "59ADC4", 1.0, "6AC4DC", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemIndigo, "5856D6", 1.0, "5E5CE6", 1.0)
// The greys follow the appearance as well (light value first here).
PLIMSWORTH_SYSTEM_COLOR(systemGray2, "AEAEB2", 1.0, "636366", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGray3, "C7C7CC", 1.0, "48484A", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGray4, "D1D1D6", 1.0, "3A3A3C", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGray5, "E5E5EA", 1.0, "2C2C2E", 1.0)
PLIMSWORTH_SYSTEM_COLOR(systemGray6, "F2F2F7", 1.0, "1C1C1E", 1.0)

#undef PLIMSWORTH_SYSTEM_COLOR

const Color& Color::accentColor()
{
    // The very object systemBlue() returns, so a change to that entry changes the accent as well.
    return systemBlue();
}

const QStringList& Color::flatHexes()
{
    // Lower case without a hash sign. These are 17 values: the 14 of flatHashHexes() in the same
    // order, with one more in front and two more at the end. A value's index here is therefore one
    // higher than there.
    static const QStringList hexes {
        QStringLiteral("e84393"),
        QStringLiteral("1abc9c"),
        QStringLiteral("16a085"),
        QStringLiteral("2ecc71"),
        QStringLiteral("27ae60"),
        QStringLiteral("3498db"),
        QStringLiteral("2980b9"),
        QStringLiteral("9b59b6"),
        QStringLiteral("8e44ad"),
        QStringLiteral("f1c40f"),
        QStringLiteral("f39c12"),
        QStringLiteral("e67e22"),
        QStringLiteral("d35400"),
        QStringLiteral("e74c3c"),
        QStringLiteral("c0392b"),
        QStringLiteral("34495e"),
        QStringLiteral("2c3e50"),
    };
    return hexes;
}

const QStringList& Color::flatHashHexes()
{
    // Upper case with a hash sign, so the strings never equal those of flatHexes() in a plain
    // comparison: "#1ABC9C" here is "1abc9c" there.
    static const QStringList hexes {
        QStringLiteral("#1ABC9C"),
        QStringLiteral("#16A085"),
        QStringLiteral("#2ECC71"),
        QStringLiteral("#27AE60"),
        QStringLiteral("#3498DB"),
        QStringLiteral("#2980B9"),
        QStringLiteral("#9B59B6"),
        QStringLiteral("#8E44AD"),
        QStringLiteral("#F1C40F"),
        QStringLiteral("#F39C12"),
        QStringLiteral("#E67E22"),
        QStringLiteral("#D35400"),
        QStringLiteral("#E74C3C"),
        QStringLiteral("#C0392B"),
    };
    return hexes;
}

QColor labelColor()
{
    // Resolved at the time of the call; the plain QColor does not follow a later change, so ask
    // again when painting.
    return Color::label().toQColor();
}

} // namespace plimsworth
