#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QLinearGradient>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>

namespace plimsworth {

// A colour in double-precision sRGB components, or a pair of colours of which the light or
// the dark one is used depending on the appearance in force when the colour is read.
//
// Components are nominally 0 to 1 (hue too, as a fraction of a full turn) and are never
// clamped unless an operation says so. Convert to QColor (toQColor()) only for painting.
//
// Hex text: the reader accepts 3, 6 or 8 digits with an optional "#" and reads 8 digits as
// alpha, red, green, blue; the writer emits RRGGBB or RRGGBBAA in upper case without "#".
// So an eight-digit text from the writer does not read back to the same colour.
class Color {
public:
    struct RGB {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 0;
        bool operator==(const RGB&) const = default;
    };
    struct HSB {
        double hue = 0;
        double saturation = 0;
        double brightness = 0;
        double alpha = 0;
        bool operator==(const HSB&) const = default;
    };
    struct HSL {
        double hue = 0;
        double saturation = 0;
        double lightness = 0;
        double alpha = 0;
        bool operator==(const HSL&) const = default;
        // The sRGB components of this value; alpha passes through.
        RGB toRGB() const;
    };
    // Namespace for operations on a colour kept apart from the colour's own members.
    struct Ext { };

    // Fully transparent black.
    Color() = default;
    // An sRGB colour from its components.
    static Color fromRgb(double red, double green, double blue, double alpha = 1.0);
    static Color fromRgb(const RGB& rgb) { return fromRgb(rgb.red, rgb.green, rgb.blue, rgb.alpha); }
    // The hex reader (see the class comment).
    explicit Color(const QString& hex);
    // The colour of a hue-saturation-brightness value.
    explicit Color(const HSB& hsb);
    // Hue, saturation and brightness given in 0 to 100 each (hue too: 50 is half a turn).
    static Color percentHue(double hue, double saturation, double brightness);
    // The first colour under a light appearance, the second under a dark one, chosen each time
    // the colour is read.
    Color(const Color& light, const Color& dark);
    // The same from two hex texts.
    Color(const QString& lightHex, const QString& darkHex);
    // The same from two platform colours.
    static Color fromPlatformColors(const QColor& light, const QColor& dark);
    // A fixed colour: the dark text when the appearance is dark at the time of the call, else
    // the light text. It does not follow later changes of the appearance.
    static Color appearanceColor(const QString& darkHex, const QString& lightHex);

    // Whether this colour follows the appearance.
    bool isDynamic() const { return m_variants != nullptr; }
    // The fixed colour this one shows under the given appearance.
    Color resolved(bool dark) const;

    // sRGB components under the current appearance, or all 0 when the colour has no sRGB form.
    RGB rgb() const;
    HSB hsb() const;
    HSL hsl() const;
    // RRGGBB, or RRGGBBAA with alpha, upper case, no "#".
    QString hexString(bool includingAlpha) const;
    // The six-digit hex text.
    QString id() const { return hexString(false); }
    // The platform colour for painting, under the current appearance or the given one.
    QColor toQColor() const;
    QColor toQColor(bool dark) const;

    // WCAG relative luminance (threshold 0.03928) and contrast ratio (1 to 21).
    double luminance() const;
    double contrastRatio(const Color& other) const;

    // Derived colours (fixed colours, under the current appearance).
    Color darken(double amount) const;
    Color lighten(double amount) const;
    Color saturate(double amount) const;
    Color brighten(double amount) const;
    Color inverted() const;
    Color blend(const Color& overlay) const;
    // A gradient in object-bounding coordinates from `startPoint` to `endPoint` (unit points):
    // this colour lightened by 0.1 at the start, this colour at the end.
    QLinearGradient linearGradient(const QPointF& startPoint, const QPointF& endPoint) const;

    bool operator==(const Color& other) const;

    // System colours and greys (SystemColors.cpp). They follow the appearance each time they are read.
    static const Color& separator();
    static const Color& placeholderText();
    static const Color& label();
    static const Color& secondaryLabel();
    static const Color& tertiaryLabel();
    static const Color& quaternaryLabel();
    static const Color& windowBackground();
    static const Color& underPageBackground();
    static const Color& controlBackground();
    static const Color& systemGray();
    static const Color& link();
    static const Color& systemBlue();
    static const Color& systemPurple();
    static const Color& systemGreen();
    static const Color& systemYellow();
    static const Color& systemOrange();
    static const Color& systemPink();
    static const Color& systemRed();
    static const Color& systemTeal();
    static const Color& systemIndigo();
    static const Color& systemGray2();
    static const Color& systemGray3();
    static const Color& systemGray4();
    static const Color& systemGray5();
    static const Color& systemGray6();
    // The accent colour of controls (the system blue).
    static const Color& accentColor();

    // 17 lower-case hex texts without "#" (tag colour swatches).
    static const QStringList& flatHexes();
    // 14 upper-case hex texts with "#" (regular-expression group colours).
    static const QStringList& flatHashHexes();

private:
    struct Variants;
    RGB m_rgb;
    bool m_convertible = true;
    std::shared_ptr<const Variants> m_variants;
};

size_t qHash(const Color::RGB& rgb, size_t seed = 0);
size_t qHash(const Color::HSB& hsb, size_t seed = 0);
size_t qHash(const Color::HSL& hsl, size_t seed = 0);

// The system label colour as a platform colour, resolved for the current appearance at each
// call.
QColor labelColor();

} // namespace plimsworth
