/*
 * Holds the gradient catalogue to its published values and to rules that apply to each case. Loops
 * over allCases() check names, colours, drawn stops and JSON round trips, while short tables pin
 * exact directions, locations and accepted or refused JSON. One test paints into an image, since
 * two stops at the same location can be lost between stops() and the painter.
 */
#include "ui-kit/WebGradient.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

using namespace plimsworth;

TEST(WebGradient, TheCatalogueInOrder)
{
    const QList<WebGradient>& all = WebGradient::allCases();
    // An assertion, because first() and last() need a list that isn't empty.
    ASSERT_EQ(all.size(), 26);
    EXPECT_EQ(all.first(), WebGradient::warmFlame);
    EXPECT_EQ(all.last(), WebGradient::saintPetersburg);
    // A set drops duplicates, so 26 entries here mean 26 different gradients.
    EXPECT_EQ(QSet<WebGradient>(all.begin(), all.end()).size(), 26);
    for (const WebGradient gradient : all) {
        SCOPED_TRACE(gradient.caseName().toStdString());
        EXPECT_EQ(gradient.id(), gradient);
        // The lookup result is optional; an empty one compares unequal to the gradient and fails.
        EXPECT_EQ(WebGradient::fromCaseName(gradient.caseName()), gradient);
        if (gradient == WebGradient::newLife) {
            // The word rule below would accept this name too, as one capitalised word, so the
            // exact text is what guards the missing space.
            EXPECT_EQ(gradient.name(), QStringLiteral("NewLife"));
        } else {
            // Words separated by one space, each starting in upper case.
            for (const QString& word : gradient.name().split(QLatin1Char(' '))) {
                // split() keeps empty parts, so a double, leading or trailing space shows up as an
                // empty word.
                EXPECT_FALSE(word.isEmpty());
                EXPECT_TRUE(word.front().isUpper());
            }
        }
        for (const QString& color : gradient.colors()) {
            // Six hex digits without a leading #, in lower case.
            EXPECT_EQ(color.size(), 6);
            EXPECT_EQ(color, color.toLower());
        }
        // Locations are optional; where given, there must be one for each colour, or the two lists
        // could not be paired into stops.
        if (const auto locations = gradient.locations()) {
            EXPECT_EQ(locations->size(), gradient.colors().size());
        }
    }
}

TEST(WebGradient, StopsAndDirections)
{
    struct Row {
        WebGradient gradient;
        QPointF start;
        QPointF end;
        QList<double> locations;
    };
    // Points are fractions of the filled shape with y growing downwards, so (0, 1) to (1, 0) runs
    // from bottom left to top right.
    const Row rows[] = {
        { WebGradient::warmFlame, QPointF(0, 1), QPointF(1, 0), { 0, 0.99, 1 } },
        { WebGradient::nightFade, QPointF(0.5, 1), QPointF(0.5, 0), { 0, 1 } },
        { WebGradient::sunnyMorning, QPointF(0, 0), QPointF(1.0, 0.75), { 0, 1 } },
        { WebGradient::juicyPeach, QPointF(0, 0.5), QPointF(1, 0.5), { 0, 1 } },
        { WebGradient::saintPetersburg, QPointF(0, 0), QPointF(1, 1), { 0, 1 } },
        { WebGradient::youngPassion, QPointF(0, 0.5), QPointF(1, 0.5), { 0, 0, 0.21, 0.52, 0.78, 1 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gradient.caseName().toStdString());
        EXPECT_EQ(row.gradient.startPoint(), row.start);
        EXPECT_EQ(row.gradient.endPoint(), row.end);
        QList<double> locations;
        for (const auto& stop : row.gradient.stops()) {
            locations.append(stop.first);
        }
        EXPECT_EQ(locations, row.locations);
        const QLinearGradient linear = row.gradient.gradient();
        // In this mode the painter scales the 0 to 1 points to the shape being filled; in plain
        // coordinates the whole gradient would fit within one pixel.
        EXPECT_EQ(linear.coordinateMode(), QGradient::ObjectBoundingMode);
        EXPECT_EQ(linear.start(), row.start);
        EXPECT_EQ(linear.finalStop(), row.end);
    }
    // Both stops at 0 are kept, each with its own colour, fully opaque.
    const auto stops = WebGradient(WebGradient::youngPassion).stops();
    // With true the alpha follows the colour: FF8177, then FF for opaque.
    EXPECT_EQ(stops[0].second.hexString(true), QStringLiteral("FF8177FF"));
    EXPECT_EQ(stops[1].second.hexString(true), QStringLiteral("FF867AFF"));
    EXPECT_EQ(WebGradient(WebGradient::warmFlame).stops()[1].second.id(), QStringLiteral("FAD0C4"));
}

// What is painted: every stop of stops() is in the gradient handed to the painter, in order, and
// of Young Passion's two stops at 0 the first colours the left edge and the second what follows.
TEST(WebGradient, TheDrawnGradientKeepsEveryStop)
{
    for (const WebGradient gradient : WebGradient::allCases()) {
        SCOPED_TRACE(gradient.caseName().toStdString());
        const auto stops = gradient.stops();
        const QGradientStops drawn = gradient.gradient().stops();
        // QGradient replaces a stop set at a position already taken, so an unspaced pair at 0
        // would leave five of Young Passion's six stops. Asserted, since the loop indexes both
        // lists.
        ASSERT_EQ(drawn.size(), stops.size());
        for (qsizetype i = 0; i < stops.size(); ++i) {
            EXPECT_EQ(drawn[i].second, stops[i].second.toQColor()) << i;
            // A stop sharing its location with the one before sits just after it.
            EXPECT_NEAR(drawn[i].first, stops[i].first, 1e-12) << i;
            if (i > 0) {
                // Strictly increasing, while the tolerance above caps the nudge at 1e-12, far too
                // little to see.
                EXPECT_GT(drawn[i].first, drawn[i - 1].first) << i;
            }
        }
    }

    // Left to right over 1024 pixels, as many as the painter's gradient colour table has entries,
    // so the leftmost pixel shows the colour at 0 itself.
    QImage image(1024, 1, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QBrush(WebGradient(WebGradient::youngPassion).gradient()));
    // Painting must have ended before the pixels are read.
    painter.end();
    EXPECT_EQ(QColor(image.pixel(0, 0)).name(), QStringLiteral("#ff8177"));
    // The next stop, at 0.21, is about 215 pixels away (0.21 × 1024), so one pixel in, the blend
    // still rounds to the second colour.
    EXPECT_EQ(QColor(image.pixel(1, 0)).name(), QStringLiteral("#ff867a"));
}

TEST(WebGradient, JsonForm)
{
    // The case name is the single key and its value an empty object.
    EXPECT_EQ(Json::encode(WebGradient(WebGradient::warmFlame)), QByteArray("{\"warmFlame\":{}}"));
    for (const WebGradient gradient : WebGradient::allCases()) {
        EXPECT_EQ(Json::decode<WebGradient>(Json::encode(gradient)), gradient);
    }
    // Decoding looks for exactly one known case name: contents of its object and unknown keys
    // beside it are ignored.
    const std::pair<const char*, WebGradient> decodes[] = {
        { "{\"nightFade\":{}}", WebGradient::nightFade },
        { "{\"nightFade\":{\"x\":1}}", WebGradient::nightFade },
        { "{\"nightFade\":{},\"other\":1}", WebGradient::nightFade },
    };
    for (const auto& [json, expected] : decodes) {
        EXPECT_EQ(Json::decode<WebGradient>(QByteArray(json)), expected) << json;
    }
    // Known names found: none, two, and none again, because the match is case-sensitive.
    for (const char* json : { "{}", "{\"nightFade\":{},\"deepBlue\":{}}", "{\"NightFade\":{}}" }) {
        try {
            Json::decode<WebGradient>(QByteArray(json));
            // Reached only when decoding did not throw.
            ADD_FAILURE() << json;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonError::Kind::typeMismatch) << json;
            EXPECT_EQ(error.debugDescription(), QStringLiteral("Invalid number of keys found, expected one.")) << json;
            // The failure is at the root of the document, so there is no key to name.
            EXPECT_TRUE(error.codingPath().isEmpty());
        }
    }
    // Not an object under the key; not an object at all.
    for (const char* json : { "{\"nightFade\":1}", "[\"nightFade\"]", "\"nightFade\"" }) {
        try {
            Json::decode<WebGradient>(QByteArray(json));
            ADD_FAILURE() << json;
        } catch (const JsonError& error) {
            // The message is left unchecked here; only the kind of error is fixed.
            EXPECT_EQ(error.kind(), JsonError::Kind::typeMismatch) << json;
        }
    }
    // Inside a larger document the error names where it happened.
    struct Theme {
        WebGradient background = WebGradient::nightFade;
        void encode(JsonEncoder& encoder) const { encoder.encode(background, "background"); }
        static Theme decode(const JsonDecoder& decoder) { return { decoder.decode<WebGradient>("background") }; }
    };
    // rareWind differs from the member's default nightFade, so a decode that left the default in
    // place would fail.
    EXPECT_EQ(Json::decode<Theme>(Json::encode(Theme { WebGradient::rareWind })).background, WebGradient::rareWind);
    try {
        // The inner object names no gradient, as "{}" did above, but now the error must carry the
        // key that led there.
        Json::decode<Theme>(QByteArray("{\"background\":{}}"));
        ADD_FAILURE();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.codingPath(), QStringList { QStringLiteral("background") });
    }
}
