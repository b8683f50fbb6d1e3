/*
 * Holds a colour either as fixed red, green, blue and alpha components or as a shared pair of a
 * light and a dark colour, and derives other colours from it. rgb(), hsb() and hsl() first resolve
 * a pair for the appearance in force, and the adjusting methods build on them, so their results
 * are fixed colours that no longer follow the appearance. Components may leave 0 to 1 during such
 * arithmetic and are clamped only on output, in hexString() and toQColor().
 */
#include "ui-kit/Color.h"

#include "ui-kit/Appearance.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace plimsworth {

// Contains whole colours by value, so it can be defined only where Color is complete. Copies of a
// pair share one instance, and either side may itself be a pair.
struct Color::Variants {
    Color light;
    Color dark;
};

namespace {

bool isAlphanumeric(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Trims, at both ends, every character that is not a letter, a mark or a number.
QString trimmedHex(const QString& text)
{
    // Works on code points, so a letter stored as a surrogate pair is tested as a whole.
    // "#FF8800;" becomes "FF8800", while characters between the ends stay.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isAlphanumeric(codePoints[first])) {
        ++first;
    }
    while (last > first && !isAlphanumeric(codePoints[last - 1])) {
        --last;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + first, last - first);
}

// User-perceived characters.
qsizetype graphemeCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and stops at the end of each character, so "abc" gives 1, 2, 3 and
    // then -1, a count of 3.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// An unsigned 64-bit hexadecimal number from the start of the text, with an optional 0x prefix;
// scanning stops at the first non-hex character, an overflow gives the largest value, and text
// without digits gives 0.
std::uint64_t scanHex(const QString& text)
{
    qsizetype i = 0;
    // The prefix is skipped only when a hex digit follows; otherwise scanning stops at the x and
    // gives 0.
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))
        && hexDigit(text[2]) >= 0) {
        i = 2;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) {
            break;
        }
        // Tested before the shift: once the top four bits are in use, another digit would push
        // them out. Leading zeros therefore do not count towards the limit of sixteen digits.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            overflow = true;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

// A component as the writer renders it: clamped to 0...1 (a darkened or lightened colour may
// leave that range, and NaN counts as 0), then single precision, times 255, halves away from
// zero. Every channel is therefore two digits, 00 to FF.
long hexChannel(double component)
{
    const double clamped = component >= 1.0 ? 1.0 : component > 0.0 ? component : 0.0;
    // For example 0.5 becomes 127.5, which rounds to 128 and is written as 80.
    return std::lround(static_cast<float>(clamped) * 255.0f);
}

Color::RGB rgbFromHsb(const Color::HSB& hsb)
{
    const double s = hsb.saturation;
    const double v = hsb.brightness;
    // Without saturation the colour is a grey and the hue has no effect.
    if (s == 0) {
        return { v, v, v, hsb.alpha };
    }
    // Hue is a fraction of the circle and wraps: 1.25 and -0.75 both become 0.25.
    double h = std::fmod(hsb.hue, 1.0);
    if (h < 0) {
        h += 1.0;
    }
    h *= 6.0;
    // A tiny negative hue plus 1 can round to exactly 1, making h 6; the cap keeps it in the last
    // sector, where f = 1 still gives red. Traced for hue 0.25 at full saturation and brightness:
    // h = 1.5, sector 1, f = 0.5, so q = 0.5, p = 0 and the result is (0.5, 1, 0).
    const int sector = std::min(static_cast<int>(std::floor(h)), 5);
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return { v, t, p, hsb.alpha };
    case 1:
        return { q, v, p, hsb.alpha };
    case 2:
        return { p, v, t, hsb.alpha };
    case 3:
        return { p, q, v, hsb.alpha };
    case 4:
        return { t, p, v, hsb.alpha };
    default:
        return { v, p, q, hsb.alpha };
    }
}

Color::HSB hsbFromRgb(const Color::RGB& rgb)
{
    const double max = std::max({ rgb.red, rgb.green, rgb.blue });
    const double min = std::min({ rgb.red, rgb.green, rgb.blue });
    const double d = max - min;
    Color::HSB hsb;
    hsb.alpha = rgb.alpha;
    hsb.brightness = max;
    // Black would divide 0 by 0, so it gets saturation 0.
    hsb.saturation = max == 0 ? 0 : d / max;
    if (d > 0) {
        double h;
        if (rgb.red == max) {
            h = (rgb.green - rgb.blue) / d;
        } else if (rgb.green == max) {
            h = 2 + (rgb.blue - rgb.red) / d;
        } else {
            h = 4 + (rgb.red - rgb.green) / d;
        }
        h /= 6.0;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
        // wraps to about 0.917.
        if (h < 0) {
            h += 1.0;
        }
        hsb.hue = h;
    }
    return hsb;
}

double linearChannel(double c)
{
    // Negative components take the linear branch too, so pow() never gets a negative base.
    return c < 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

Color Color::fromRgb(double red, double green, double blue, double alpha)
{
    Color color;
    color.m_rgb = { red, green, blue, alpha };
    return color;
}

Color::Color(const QString& hex)
{
    const QString trimmed = trimmedHex(hex);
    const std::uint64_t v = scanHex(trimmed);
    // Text of any other length keeps these values, out of 255: a nearly transparent colour, with
    // no error reported.
    std::uint64_t r = 1, g = 1, b = 0, a = 1;
    switch (graphemeCount(trimmed)) {
    // Alpha comes first: "80FF0000" is red at alpha 128. Eight characters hold at most 32 bits, so
    // the top byte needs no mask; the same goes for red with six.
    case 8:
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        a = v >> 24;
        break;
    case 6:
        r = v >> 16;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        a = 255;
        break;
    // Times 17 doubles a hex digit: "F80" gives 255, 136 and 0, the same as "FF8800".
    case 3:
        r = (v >> 8) * 17;
        g = ((v >> 4) & 0xF) * 17;
        b = (v & 0xF) * 17;
        a = 255;
        break;
    default:
        break;
    }
    m_rgb = { static_cast<double>(r) / 255.0, static_cast<double>(g) / 255.0, static_cast<double>(b) / 255.0,
        static_cast<double>(a) / 255.0 };
}

Color::Color(const HSB& hsb)
    : m_rgb(rgbFromHsb(hsb))
{
}

Color Color::percentHue(double hue, double saturation, double brightness)
{
    // The hue is a percentage of the circle, not degrees: 25 means a quarter turn.
    return Color(HSB { hue / 100.0, saturation / 100.0, brightness / 100.0, 1.0 });
}

Color::Color(const Color& light, const Color& dark)
    : m_variants(std::make_shared<const Variants>(Variants { light, dark }))
{
}

Color::Color(const QString& lightHex, const QString& darkHex)
    : Color(Color(lightHex), Color(darkHex))
{
}

Color Color::fromPlatformColors(const QColor& light, const QColor& dark)
{
    const auto convert = [](const QColor& color) {
        // Each side is judged on its own, so a pair may have one usable side and one that is not
        // convertible.
        if (!color.isValid()) {
            Color invalid;
            invalid.m_convertible = false;
            return invalid;
        }
        const QColor srgb = color.toRgb();
        return fromRgb(srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF());
    };
    return Color(convert(light), convert(dark));
}

Color Color::appearanceColor(const QString& darkHex, const QString& lightHex)
{
    // Chooses once, at the time of the call, so the result does not change with the appearance
    // later. The dark text comes first here, unlike in the constructor that takes two texts.
    return Color(Appearance::isDarkMode() ? darkHex : lightHex);
}

Color Color::resolved(bool dark) const
{
    const Color* color = this;
    // A side of a pair may be a pair again; the same side is followed down to a fixed colour.
    while (color->m_variants) {
        color = dark ? &color->m_variants->dark : &color->m_variants->light;
    }
    return *color;
}

Color::RGB Color::rgb() const
{
    const Color fixed = resolved(Appearance::isDarkMode());
    return fixed.m_convertible ? fixed.m_rgb : RGB {};
}

Color::HSB Color::hsb() const
{
    const Color fixed = resolved(Appearance::isDarkMode());
    return fixed.m_convertible ? hsbFromRgb(fixed.m_rgb) : HSB {};
}

Color::HSL Color::hsl() const
{
    const RGB c = rgb();
    const double max = std::max({ c.red, c.green, c.blue });
    const double min = std::min({ c.red, c.green, c.blue });
    const double l = (max + min) / 2;
    // Returns before the division by max + min, which is 0 for black. Hue and saturation are lost
    // here, so lightening black gives greys.
    if (l <= 0) {
        return { 0, 0, l, c.alpha };
    }
    const double d = max - min;
    if (!(d > 0)) {
        return { 0, d, l, c.alpha };
    }
    const double s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
    const double r2 = (max - c.red) / d;
    const double g2 = (max - c.green) / d;
    const double b2 = (max - c.blue) / d;
    double h;
    // The nearest primary and the smallest channel choose the sixth of the circle. Green (0, 1, 0)
    // has blue as a minimum, so h = 1 + 1 = 2 and the hue is 1/3. Pure red gives 5 + 1 = 6, a hue
    // of 1 rather than 0, which toRGB() treats alike.
    if (c.red == max) {
        h = c.green == min ? 5 + b2 : 1 - g2;
    } else if (c.green == max) {
        h = c.blue == min ? 1 + r2 : 3 - b2;
    } else {
        h = c.red == min ? 3 + g2 : 5 - r2;
    }
    return { h / 6, s, l, c.alpha };
}

Color::RGB Color::HSL::toRGB() const
{
    if (saturation == 0) {
        return { lightness, lightness, lightness, alpha };
    }
    const double l = lightness;
    const double s = saturation;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const auto channel = [p, q](double t) {
        // One wrap each way is enough for hues from 0 to 1, where t lies between -1/3 and 4/3.
        if (t < 0) {
            t += 1;
        }
        if (t > 1) {
            t -= 1;
        }
        if (6 * t < 1) {
            return p + (q - p) * 6 * t;
        }
        if (2 * t < 1) {
            return q;
        }
        if (3 * t < 2) {
            return p + (q - p) * (2.0 / 3.0 - t) * 6;
        }
        return p;
    };
    return { channel(hue + 1.0 / 3.0), channel(hue), channel(hue - 1.0 / 3.0), alpha };
}

QString Color::hexString(bool includingAlpha) const
{
    const RGB c = rgb();
    char buffer[80];
    if (includingAlpha) {
        std::snprintf(buffer, sizeof buffer, "%02lX%02lX%02lX%02lX", static_cast<unsigned long>(hexChannel(c.red)),
            static_cast<unsigned long>(hexChannel(c.green)), static_cast<unsigned long>(hexChannel(c.blue)),
            static_cast<unsigned long>(hexChannel(c.alpha)));
    } else {
        std::snprintf(buffer, sizeof buffer, "%02lX%02lX%02lX", static_cast<unsigned long>(hexChannel(c.red)),
            static_cast<unsigned long>(hexChannel(c.green)), static_cast<unsigned long>(hexChannel(c.blue)));
    }
    return QString::fromLatin1(buffer);
}

QColor Color::toQColor() const
{
    return toQColor(Appearance::isDarkMode());
}

QColor Color::toQColor(bool dark) const
{
    const Color fixed = resolved(dark);
    // A colour that could not be converted draws nothing.
    if (!fixed.m_convertible) {
        return QColor(0, 0, 0, 0);
    }
    const auto clamp = [](double c) { return static_cast<float>(std::clamp(c, 0.0, 1.0)); };
    return QColor::fromRgbF(
        clamp(fixed.m_rgb.red), clamp(fixed.m_rgb.green), clamp(fixed.m_rgb.blue), clamp(fixed.m_rgb.alpha));
}

double Color::luminance() const
{
    const RGB c = rgb();
    // The weights add up to 1, so white has luminance 1. Alpha plays no part.
    return 0.2126 * linearChannel(c.red) + 0.7152 * linearChannel(c.green) + 0.0722 * linearChannel(c.blue);
}

double Color::contrastRatio(const Color& other) const
{
    const double l1 = luminance();
    const double l2 = other.luminance();
    // Dividing the larger by the smaller makes the order of the two colours irrelevant: black and
    // white give 1.05 / 0.05 = 21 either way.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

Color Color::darken(double amount) const
{
    HSL value = hsl();
    // Starts from at most 1, so darkening shows at once on a colour lightened past white: 1.2 less
    // 0.3 gives 0.7, not 0.9. The result may fall below 0.
    value.lightness = std::min(value.lightness, 1.0) - amount;
    return fromRgb(value.toRGB());
}

Color Color::lighten(double amount) const
{
    HSL value = hsl();
    // The mirror of darken(): a lightness below 0 starts from 0, and the result may exceed 1.
    value.lightness = std::max(value.lightness, 0.0) + amount;
    return fromRgb(value.toRGB());
}

Color Color::saturate(double amount) const
{
    HSB value = hsb();
    // Not limited to 1; components that turn negative through this are clamped on output.
    value.saturation += amount;
    return Color(value);
}

Color Color::brighten(double amount) const
{
    HSB value = hsb();
    value.brightness += amount;
    return Color(value);
}

Color Color::inverted() const
{
    const RGB c = rgb();
    return fromRgb(1 - c.red, 1 - c.green, 1 - c.blue, c.alpha);
}

Color Color::blend(const Color& overlay) const
{
    const RGB top = overlay.rgb();
    const RGB base = rgb();
    const auto mix = [&](double c1, double c0) { return c1 * top.alpha + c0 * (1 - top.alpha); };
    // White at alpha 0.25 over black gives 0.25 per channel. The result keeps the alpha of the
    // base, so an opaque base stays opaque.
    return fromRgb(mix(top.red, base.red), mix(top.green, base.green), mix(top.blue, base.blue), base.alpha);
}

QLinearGradient Color::linearGradient(const QPointF& startPoint, const QPointF& endPoint) const
{
    QLinearGradient gradient(startPoint, endPoint);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    // Both stops are computed for the appearance in force now, so a gradient has to be made again
    // after a change.
    gradient.setColorAt(0.0, lighten(0.1).toQColor());
    gradient.setColorAt(1.0, toQColor());
    return gradient;
}

bool Color::operator==(const Color& other) const
{
    if (m_variants || other.m_variants) {
        // A pair never equals a fixed colour, even when both of its sides match that colour.
        if (!m_variants || !other.m_variants) {
            return false;
        }
        // Copies share their pair and match by pointer; pairs built separately are compared side
        // by side.
        return m_variants == other.m_variants
            || (m_variants->light == other.m_variants->light && m_variants->dark == other.m_variants->dark);
    }
    return m_convertible == other.m_convertible && m_rgb == other.m_rgb;
}

size_t qHash(const Color::RGB& c, size_t seed)
{
    // Hashes the exact doubles, so colours that differ only by rounding count as different keys.
    return qHashMulti(seed, c.red, c.green, c.blue, c.alpha);
}
size_t qHash(const Color::HSB& c, size_t seed)
{
    return qHashMulti(seed, c.hue, c.saturation, c.brightness, c.alpha);
}
size_t qHash(const Color::HSL& c, size_t seed)
{
    return qHashMulti(seed, c.hue, c.saturation, c.lightness, c.alpha);
}

} // namespace plimsworth
