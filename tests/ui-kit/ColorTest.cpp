/*
 * Checks how colours are read from hex text and written back, converted between RGB, HSB and HSL,
 * derived from one another, and resolved for light and dark. Most tests build a colour, apply one
 * operation and compare the components or the hex text. Those that force a scheme share the
 * process-wide Appearance object, so they end by clearing the force; a leftover scheme would
 * change what dynamic colours resolve to in later tests.
 */
#include "ui-kit/Color.h"
#include "ui-kit/Appearance.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QSet>

using plimsworth::Appearance;
using plimsworth::Color;

namespace {

// Forces a scheme for the length of a block, and clears it even when a failed assertion returns
// early. The destructor sets no forced scheme rather than the earlier one, so an inner scope would
// also end the effect of an outer one.
struct ScopedScheme {
    explicit ScopedScheme(Appearance::Scheme scheme) { Appearance::shared().setForced(scheme); }
    ~ScopedScheme() { Appearance::shared().setForced(std::nullopt); }
};

// Compares to within a few units in the last place, since components such as 128 / 255.0 are
// seldom exact in binary.
void expectRgb(const Color::RGB& actual, double r, double g, double b, double a)
{
    EXPECT_DOUBLE_EQ(actual.red, r);
    EXPECT_DOUBLE_EQ(actual.green, g);
    EXPECT_DOUBLE_EQ(actual.blue, b);
    EXPECT_DOUBLE_EQ(actual.alpha, a);
}

} // namespace

TEST(ColorHexReader, ReadsThreeSixAndEightDigitsWithAlphaFirst)
{
    struct Case {
        const char* text;
        double r, g, b, a;
    };
    // The character count picks the format, and the scanned number then fills it. F80 has three
    // digits, each doubled: FF, 88, 00, hence 136. In 12345G the scan stops at G with 0x12345,
    // which splits into 01, 23, 45. In the same way 0x1234 counts as six characters but yields 00,
    // 12, 34.
    const Case cases[] = {
        { "#FF8000", 1, 128 / 255.0, 0, 1 }, { "ff8000", 1, 128 / 255.0, 0, 1 },
        { "  #ff8000!  ", 1, 128 / 255.0, 0, 1 }, // punctuation and spaces around are trimmed
        { "F80", 1, 136 / 255.0, 0, 1 }, { "80FF0000", 1, 0, 0, 128 / 255.0 }, // alpha comes first
        { "FF0000FF", 0, 0, 1, 1 }, // the writer's red-with-alpha reads as opaque blue
        { "12345G", 1 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1 }, // count from the text, digits up to G
        { "GGGGGG", 0, 0, 0, 1 }, // nothing scans: opaque black
        { "GGG", 0, 0, 0, 1 }, { "GGGGGGGG", 0, 0, 0, 0 }, // eight characters, nothing scans: transparent black
        { "", 1 / 255.0, 1 / 255.0, 0, 1 / 255.0 }, // any other length: nearly transparent
        { "12345", 1 / 255.0, 1 / 255.0, 0, 1 / 255.0 },
        { "0x1234", 0, 0x12 / 255.0, 0x34 / 255.0, 1 }, // 0x prefix accepted, six characters counted
    };
    for (const Case& c : cases) {
        // Failures inside expectRgb() point at the helper's own lines, so the trace adds which
        // text was being read.
        SCOPED_TRACE(c.text);
        expectRgb(Color(QString::fromUtf8(c.text)).rgb(), c.r, c.g, c.b, c.a);
    }
}

// The text has seven UTF-16 units. Counting those would land in the branch for other lengths and
// give a nearly transparent colour.
TEST(ColorHexReader, CountsUserPerceivedCharacters)
{
    // "e" + combining acute accent is one character: the text counts as 6, scans as 0xABC.
    const Color color(QStringLiteral("ABCDEe\u0301"));
    EXPECT_EQ(color.hexString(false), QStringLiteral("ABCDEE")); // six characters: digits up to the mark
}

TEST(ColorHexWriter, WritesUpperCaseRoundingHalvesUp)
{
    EXPECT_EQ(Color::fromRgb(1, 0, 0, 1).hexString(true), QStringLiteral("FF0000FF"));
    EXPECT_EQ(Color::fromRgb(1, 0, 0, 1).hexString(false), QStringLiteral("FF0000"));
    EXPECT_EQ(Color::fromRgb(0.5, 0.5, 0.5, 0.5).hexString(true), QStringLiteral("80808080")); // 127.5 -> 128
    EXPECT_EQ(Color(QStringLiteral("#1a2b3c")).id(), QStringLiteral("1A2B3C"));
    // Six-digit texts round-trip.
    for (const QString& hex : Color::flatHexes()) {
        // The list holds lower-case texts and the writer gives upper case, so the expected text is
        // converted first.
        EXPECT_EQ(Color(hex).hexString(false), hex.toUpper());
    }
}

TEST(ColorHexWriter, ClampsComponentsOutsideZeroToOne)
{
    EXPECT_EQ(Color::fromRgb(-0.2, 1.5, 0.5, 2).hexString(true), QStringLiteral("00FF80FF"));
    // Converting a NaN or a huge double to an integer is undefined in C++, so the limits must
    // apply before the conversion. NaN ends as 00, as do the negative values, and 1e300 as FF.
    EXPECT_EQ(Color::fromRgb(std::nan(""), -1e300, 1e300, -1).hexString(true), QStringLiteral("0000FF00"));
    // Darkening black and lightening white leave the range; the text stays six digits.
    EXPECT_EQ(Color::fromRgb(0, 0, 0, 1).darken(0.3).hexString(false), QStringLiteral("000000"));
    EXPECT_EQ(Color::fromRgb(1, 1, 1, 1).lighten(0.3).hexString(false), QStringLiteral("FFFFFF"));
}

TEST(ColorPalettes, HoldTheFixedListsAndReadAsOpaqueColours)
{
    ASSERT_EQ(Color::flatHexes().size(), 17);
    ASSERT_EQ(Color::flatHashHexes().size(), 14);
    EXPECT_EQ(Color::flatHexes().first(), QStringLiteral("e84393"));
    EXPECT_EQ(Color::flatHexes().last(), QStringLiteral("2c3e50"));
    // The 14-colour list is the 17-colour one without its first and last two entries.
    for (int i = 0; i < 14; ++i) {
        // Entry i of the shorter list is entry i + 1 of the longer one: 1 skipped at the front, 14
        // shared and 2 left over at the end make 17.
        EXPECT_EQ(Color::flatHashHexes()[i], QStringLiteral("#") + Color::flatHexes()[i + 1].toUpper());
        const Color color(Color::flatHashHexes()[i]);
        EXPECT_EQ(color.rgb().alpha, 1.0);
        EXPECT_EQ(color.id(), Color::flatHashHexes()[i].mid(1));
    }
}

TEST(ColorComponents, HsbAndHslFollowTheHexconeAndTheSextantRules)
{
    const Color red = Color::fromRgb(1, 0, 0);
    const Color green = Color::fromRgb(0, 1, 0);
    const Color blue = Color::fromRgb(0, 0, 1);
    // Pure red has hue 1 here but hue 0 from hsb() below. Both are the same point on the wheel,
    // yet the numbers differ, so hues from the two models must not be compared directly.
    EXPECT_EQ(red.hsl(), (Color::HSL { 1, 1, 0.5, 1 })); // red is max, green is min: a full turn
    EXPECT_DOUBLE_EQ(green.hsl().hue, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(blue.hsl().hue, 2.0 / 3.0);
    for (const double grey : { 0.0, 0.3, 1.0 }) {
        const Color::HSL hsl = Color::fromRgb(grey, grey, grey).hsl();
        EXPECT_EQ(hsl.hue, 0);
        EXPECT_EQ(hsl.saturation, 0);
        EXPECT_EQ(Color::fromRgb(grey, grey, grey).hsb().hue, 0); // greys have hue 0, never -1
    }
    EXPECT_EQ(red.hsb(), (Color::HSB { 0, 1, 1, 1 }));
    EXPECT_EQ(Color::fromRgb(0, 0, 0).hsb(), (Color::HSB { 0, 0, 0, 1 }));
    const Color::HSB orange = Color(QStringLiteral("FF8000")).hsb();
    // Orange lies in the first sextant, where the hue is (green - blue) / (max - min) / 6: 128/255
    // over 1 over 6, about 0.0837.
    EXPECT_NEAR(orange.hue, (128.0 / 255.0) / 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(orange.brightness, 1);

    expectRgb(Color::HSL { 0, 1, 0.5, 1 }.toRGB(), 1, 0, 0, 1);
    // With no saturation the hue of 0.7 has no effect: the three components equal the lightness,
    // and alpha passes through.
    expectRgb(Color::HSL { 0.7, 0, 0.25, 0.5 }.toRGB(), 0.25, 0.25, 0.25, 0.5);
    // HSL round trip for a mixed colour.
    const Color mixed = Color::fromRgb(0.2, 0.6, 0.9, 0.7);
    const Color::RGB back = mixed.hsl().toRGB();
    EXPECT_NEAR(back.red, 0.2, 1e-12);
    EXPECT_NEAR(back.green, 0.6, 1e-12);
    EXPECT_NEAR(back.blue, 0.9, 1e-12);
    // Alpha takes no part in the conversion, so it is compared exactly, while the other components
    // may pick up rounding errors.
    EXPECT_EQ(back.alpha, 0.7);
}

TEST(ColorMaking, HsbAndPercentHueDivideEveryValueByTheirScale)
{
    const Color cyan = Color::percentHue(50, 100, 100); // hue 0.5 of a turn, not 50 degrees
    expectRgb(cyan.rgb(), 0, 1, 1, 1);
    expectRgb(Color(Color::HSB { 1.0, 1, 1, 0.4 }).rgb(), 1, 0, 0, 0.4); // a full turn is red again
    expectRgb(Color(Color::HSB { 0.25, 0, 0.6, 1 }).rgb(), 0.6, 0.6, 0.6, 1);
}

TEST(ColorDerived, DarkenLightenSaturateBlendAndInvert)
{
    // Darkening below 0 is not clamped.
    const Color dim = Color::fromRgb(0.1, 0.1, 0.1);
    EXPECT_NEAR(dim.darken(0.2).hsl().lightness, -0.1, 1e-12);
    EXPECT_NEAR(Color::fromRgb(0, 0, 0).lighten(0.1).hsl().lightness, 0.1, 1e-12);
    EXPECT_NEAR(Color::fromRgb(0.5, 0.5, 0.5).lighten(0.1).hsl().lightness, 0.6, 1e-12);
    // Red has lightness 0.5, and taking off 0.25 leaves 0.25. At full saturation the largest
    // component is twice the lightness, so red becomes 0.5.
    EXPECT_NEAR(Color::fromRgb(1, 0, 0).darken(0.25).rgb().red, 0.5, 1e-12);

    const Color muted = Color(Color::HSB { 0.5, 0.4, 0.8, 1 });
    // The amount is added, not multiplied: 0.4 + 0.2 is 0.6, where scaling by 1.2 would give 0.48.
    EXPECT_NEAR(muted.saturate(0.2).hsb().saturation, 0.6, 1e-12);
    EXPECT_NEAR(muted.brighten(0.1).hsb().brightness, 0.9, 1e-12);
    EXPECT_NEAR(muted.saturate(0.2).hsb().hue, 0.5, 1e-12);

    expectRgb(Color::fromRgb(0.2, 0.4, 1, 0.3).inverted().rgb(), 0.8, 0.6, 0, 0.3);

    const Color halfWhite = Color::fromRgb(1, 1, 1, 0.5);
    // The argument's alpha is the weight: 0 * (1 - 0.5) + 1 * 0.5 gives 0.5 for each component.
    expectRgb(Color::fromRgb(0, 0, 0, 1).blend(halfWhite).rgb(), 0.5, 0.5, 0.5, 1);
    expectRgb(Color::fromRgb(0, 0, 0, 0.3).blend(halfWhite).rgb(), 0.5, 0.5, 0.5, 0.3); // keeps its own alpha

    const QLinearGradient gradient = Color::fromRgb(0, 0, 0).linearGradient({ 0, 0 }, { 0, 1 });
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(gradient.stops()[0].first, 0.0);
    EXPECT_EQ(gradient.stops()[1].first, 1.0);
    // The gradient runs from the colour lightened by 0.1 to the colour itself. QColor stores
    // components as limited-precision integers, hence the tolerance of one 8-bit step.
    EXPECT_NEAR(gradient.stops()[0].second.redF(), 0.1, 1.0 / 255); // lightness 0.1 at the start
    EXPECT_EQ(gradient.stops()[1].second, QColor(Qt::black));
}

TEST(ColorLuminance, FollowsWcagWithTheOlderThreshold)
{
    EXPECT_DOUBLE_EQ(Color::fromRgb(1, 1, 1).luminance(), 1.0);
    EXPECT_DOUBLE_EQ(Color::fromRgb(0, 0, 0).luminance(), 0.0);
    // The ratio is (1 + 0.05) / (0 + 0.05) = 21. The lighter colour goes on top whichever side it
    // is on, so the swapped call gives the same.
    EXPECT_DOUBLE_EQ(Color::fromRgb(0, 0, 0).contrastRatio(Color::fromRgb(1, 1, 1)), 21.0);
    EXPECT_DOUBLE_EQ(Color::fromRgb(1, 1, 1).contrastRatio(Color::fromRgb(0, 0, 0)), 21.0);
    EXPECT_DOUBLE_EQ(Color::fromRgb(0.03, 0.03, 0.03).luminance(), 0.03 / 12.92); // linear branch
    // 0.04 lies between the older threshold of 0.03928 and the newer 0.04045, so it takes the
    // power branch only under the older one.
    EXPECT_DOUBLE_EQ(Color::fromRgb(0.04, 0.04, 0.04).luminance(), std::pow(0.095 / 1.055, 2.4)); // power branch
    EXPECT_NEAR(Color::fromRgb(1, 0, 0).luminance(), 0.2126, 1e-12);
}

TEST(ColorAppearance, DynamicColoursResolveAtEachReadAndFixedOnesDoNot)
{
    const Color pair(QStringLiteral("FFFFFF"), QStringLiteral("000000"));
    Color fixedInLight;
    {
        ScopedScheme light(Appearance::Scheme::light);
        EXPECT_EQ(pair.id(), QStringLiteral("FFFFFF"));
        // The argument order is the reverse of the two-text constructor: appearanceColor() takes
        // the dark text first, while Color(light, dark) takes the light one first.
        fixedInLight = Color::appearanceColor(QStringLiteral("111111"), QStringLiteral("EEEEEE"));
        EXPECT_EQ(fixedInLight.id(), QStringLiteral("EEEEEE"));
        EXPECT_EQ(Color::systemGray6().id(), QStringLiteral("F2F2F7"));
    }
    {
        ScopedScheme dark(Appearance::Scheme::dark);
        EXPECT_EQ(pair.id(), QStringLiteral("000000"));
        EXPECT_EQ(fixedInLight.id(), QStringLiteral("EEEEEE")); // chosen once, at the call
        EXPECT_EQ(
            Color::appearanceColor(QStringLiteral("111111"), QStringLiteral("EEEEEE")).id(), QStringLiteral("111111"));
        // Greys follow the switch between dark and light.
        const std::pair<const Color*, const char*> greys[] = {
            { &Color::systemGray2(), "636366" },
            { &Color::systemGray3(), "48484A" },
            { &Color::systemGray4(), "3A3A3C" },
            { &Color::systemGray5(), "2C2C2E" },
            { &Color::systemGray6(), "1C1C1E" },
        };
        for (const auto& [grey, hex] : greys) {
            EXPECT_EQ(grey->id(), QString::fromLatin1(hex));
        }
        EXPECT_GT(Color::label().luminance(), 0.5);
    }
    // An explicit resolve names the appearance itself, so it gives the dark text here although no
    // scheme is forced any more.
    EXPECT_EQ(pair.resolved(true).id(), QStringLiteral("000000"));
    EXPECT_EQ(pair.resolved(false).id(), QStringLiteral("FFFFFF"));
    EXPECT_FALSE(pair.resolved(true).isDynamic());
}

TEST(ColorAppearance, ForcedSchemeAnnouncesChangesOnce)
{
    Appearance& appearance = Appearance::shared();
    std::vector<bool> seen;
    const auto connection
        = QObject::connect(&appearance, &Appearance::changed, [&](bool dark) { seen.push_back(dark); });
    appearance.setForced(Appearance::Scheme::dark);
    appearance.setForced(Appearance::Scheme::dark); // no change, no signal
    appearance.setForced(Appearance::Scheme::light);
    appearance.setForced(std::nullopt); // the desktop here is light: no change
    // The handler writes to a local vector and the shared Appearance outlives this test, so a
    // connection left in place would write to a dead object at the next change.
    QObject::disconnect(connection);
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
}

TEST(ColorValues, EqualityAndHashingUseAllFourFields)
{
    EXPECT_EQ(Color::fromRgb(0.1, 0.2, 0.3, 0.4), Color::fromRgb(0.1, 0.2, 0.3, 0.4));
    EXPECT_FALSE(Color::fromRgb(0.1, 0.2, 0.3, 0.4) == Color::fromRgb(0.1, 0.2, 0.3, 0.5));
    EXPECT_EQ(Color(QStringLiteral("FFF"), QStringLiteral("000")), Color(QStringLiteral("FFF"), QStringLiteral("000")));
    // A pair and a single colour stay unequal even when they share the light text, because they
    // differ under dark.
    EXPECT_FALSE(Color(QStringLiteral("FFF"), QStringLiteral("000")) == Color(QStringLiteral("FFF")));
    QSet<Color::RGB> set { Color::RGB { 1, 0, 0, 1 }, Color::RGB { 1, 0, 0, 1 }, Color::RGB { 0, 1, 0, 1 } };
    EXPECT_EQ(set.size(), 2);
    // A colour without an sRGB form reads as zeros everywhere.
    const Color invalid = Color::fromPlatformColors(QColor(), QColor()).resolved(false);
    EXPECT_EQ(invalid.rgb(), Color::RGB {});
    EXPECT_EQ(invalid.hexString(true), QStringLiteral("00000000"));
    EXPECT_EQ(invalid.luminance(), 0);
}
