/*
 * Compares small value helpers with literal results: arithmetic on points and rectangles, their
 * hashing, edge insets, colour brightness, lookups by key path, digest views and the generic
 * function helpers. Every test builds its own inputs and shares no state with the others, so they
 * can run in any order. Many cases sit on a boundary, such as negative zero or a brightness equal
 * to the threshold, because that is where a changed comparison shows first.
 */
#include "foundation/ValueHelpers.h"
#include "foundation/EdgeInsets.h"
#include "foundation/Geometry.h"
#include "foundation/security/Crypto.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonDocument>
#include <QRegularExpression>

#include <unordered_set>

using namespace plimsworth;

TEST(Geometry, Arithmetic)
{
    EXPECT_EQ(QPointF(1, 2) + QPointF(3, -4), QPointF(4, -2));
    EXPECT_EQ(Geometry::center(QRectF(10, 20, 100, 50)), QPointF(60, 45));
    EXPECT_EQ(Geometry::scaled(QRectF(1, 2, 3, 4), 2), QRectF(2, 4, 6, 8)); // the origin scales too
    EXPECT_EQ(Geometry::squareSize(24), QSizeF(24, 24));
    EXPECT_EQ(Geometry::scaled(QSizeF(3, 5), 0.5), QSizeF(1.5, 2.5));
}

TEST(Geometry, PointsAndSizesAsKeys)
{
    // Negative zero equals zero, so both must also hash alike. Otherwise the lookup of (-0.0, 1)
    // could search another bucket and miss the equal key (0, 1).
    std::unordered_set<QPointF, PointHash, PointEqual> points { QPointF(0, 1), QPointF(1, 0) };
    EXPECT_EQ(points.size(), 2u);
    EXPECT_TRUE(points.contains(QPointF(-0.0, 1)));
    EXPECT_EQ(PointHash {}(QPointF(0, 0)), PointHash {}(QPointF(-0.0, -0.0)));
    EXPECT_FALSE(PointEqual {}(QPointF(1, 1), QPointF(1, 1 + 1e-13))); // exact, unlike QPointF ==
    // These two points differ by 1e-13 in y, yet both go in as separate keys: 2 + 2 = 4. A
    // tolerant equality would merge them, and no hash could agree with it.
    points.insert(QPointF(1, 1 + 1e-13));
    points.insert(QPointF(1, 1));
    EXPECT_EQ(points.size(), 4u);

    // The third size repeats the first and is dropped, while swapped width and height make a
    // different key, which leaves 2.
    std::unordered_set<QSizeF, SizeHash, SizeEqual> sizes { QSizeF(2, 3), QSizeF(3, 2), QSizeF(2, 3) };
    EXPECT_EQ(sizes.size(), 2u);
}

TEST(EdgeInsets, Constructors)
{
    EXPECT_EQ(EdgeInsets::zero(), EdgeInsets(0, 0, 0, 0));
    EXPECT_EQ(EdgeInsets(5), EdgeInsets(5, 5, 5, 5));
    // With two arguments the first goes to top and bottom, the second to leading and trailing.
    const EdgeInsets insets(8, 16);
    EXPECT_EQ(insets.top, 8);
    EXPECT_EQ(insets.leading, 16);
    EXPECT_EQ(insets.bottom, 8);
    EXPECT_EQ(insets.trailing, 16);
}

TEST(Colour, IsLight)
{
    // Brightness is a weighted sum of red, green and blue. Blue alone gives 0.114 and yellow,
    // which is red plus green, gives the remaining 0.886. The colour is light only when the sum is
    // strictly above the threshold. The last row shows that an invalid colour is turned down
    // before the comparison, since even a brightness of 0 would exceed -1.
    const struct {
        QColor color;
        float threshold;
        bool light;
    } cases[] = {
        { QColor(Qt::white), 0.5f, true }, { QColor(Qt::black), 0.5f, false },
        { QColor::fromRgbF(1, 1, 0), 0.88f, true }, // 0.886
        { QColor::fromRgbF(0, 0, 1), 0.1f, true }, // 0.114
        { QColor::fromRgbF(0, 0, 1), 0.114f, false }, // equal is not light
        { QColor(Qt::white), 1.0f, false }, // brightness exactly 1
        { QColor(Qt::black), 0.0f, false },
        { QColor::fromHsvF(0, 0, 0.9f), 0.5f, true }, // other colour models are converted first
        { QColor::fromCmykF(0, 0, 0, 0.9f), 0.5f, false }, { QColor(), -1.0f, false }, // invalid
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLight(c.color, c.threshold), c.light) << c.color.name().toStdString() << " " << c.threshold;
    }
}

TEST(KeyPath, ValuesFromDecodedJson)
{
    // A path is split at its dots and walked from the root: "a.0.b" takes key "a", then index 0 of
    // the list, then key "b", and ends at 5.
    const QVariantMap json = QJsonDocument::fromJson(R"({"a": [{"b": 5, "c": 2.5, "t": "x", "f": true}],
                                                         "s": "x", "n": null, "0": "zero", "m": {"k": {"j": 1}}})")
                                 .toVariant()
                                 .toMap();
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("a.0.b")), 5);
    EXPECT_EQ(valueAtKeyPath<qint64>(json, QStringLiteral("a.0.b")), 5);
    EXPECT_EQ(valueAtKeyPath<double>(json, QStringLiteral("a.0.b")), 5.0);
    // The list has one element, so index 1 is past its end. A negative index does not count from
    // the back; it finds nothing either.
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("a.1.b")), std::nullopt);
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("a.-1.b")), std::nullopt);
    // The stored type has to fit the requested one. QVariant itself would turn 5 into text, and
    // true into 1 further down, but the lookup gives nothing in both cases.
    EXPECT_EQ(valueAtKeyPath<QString>(json, QStringLiteral("a.0.b")), std::nullopt);
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("a.0.c")), std::nullopt); // 2.5 is no integer
    EXPECT_EQ(valueAtKeyPath<double>(json, QStringLiteral("a.0.c")), 2.5);
    EXPECT_EQ(valueAtKeyPath<QString>(json, QStringLiteral("a.0.t")), QStringLiteral("x"));
    EXPECT_EQ(valueAtKeyPath<bool>(json, QStringLiteral("a.0.f")), true);
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("a.0.f")), std::nullopt);
    EXPECT_EQ(valueAtKeyPath<int>(json, QStringLiteral("m..k...j.")), 1); // empty pieces are dropped
    EXPECT_EQ(valueAtKeyPath<QString>(json, QStringLiteral("0")), QStringLiteral("zero")); // a key, not an index
    // A path without pieces takes no step, so the answer is the root map itself.
    EXPECT_EQ(valueAtKeyPath<QVariantMap>(json, QString()), json);
    EXPECT_EQ(valueAtKeyPath<QVariantList>(json, QStringLiteral("a"))->size(), 1);
    // A JSON null is a value that is there. Asking for a QVariant tells it apart from a missing
    // key, which gives std::nullopt.
    EXPECT_TRUE(valueAtKeyPath<QVariant>(json, QStringLiteral("n")).has_value()); // present, null
    // A path that does not exist yields nothing, also where a piece has nothing to act on.
    EXPECT_EQ(valueAtKeyPath<QString>(json, QStringLiteral("s.b")), std::nullopt);
    EXPECT_EQ(valueAtKeyPath<QString>(json, QStringLiteral("missing")), std::nullopt);
    // Inside a list a piece must be a plain index: "b" is no number, and the space in " 0" is
    // enough to refuse it.
    EXPECT_EQ(valueAtKeyPath<QVariant>(json, QStringLiteral("a.b")), std::nullopt);
    EXPECT_EQ(valueAtKeyPath<QVariant>(json, QStringLiteral("a. 0")), std::nullopt);
}

TEST(KeyPath, TextKeyedDictionary)
{
    // Of the four entries one survives: the keys 1 and true are not text, and "empty" has a text
    // key but an invalid value.
    const QVariantMap map = textKeyedDictionary({
        { QVariant(1), QVariant(QStringLiteral("number key")) },
        { QVariant(QStringLiteral("name")), QVariant(QStringLiteral("text key")) },
        { QVariant(QStringLiteral("empty")), QVariant() },
        { QVariant(true), QVariant(1) },
    });
    EXPECT_EQ(map, (QVariantMap { { "name", QStringLiteral("text key") } }));
}

TEST(DigestViews, BytesDataAndHex)
{
    // SHA-256 gives 32 bytes and each becomes two digits, hence the 64 in the pattern below. The
    // pattern accepts upper case only, so a switch to lower case fails here.
    const Digest digest = Crypto::digest(Crypto::Algorithm::sha256, "abc");
    EXPECT_EQ(digest.bytes().size(), 32u);
    EXPECT_EQ(digest.bytes().front(), 0xBA);
    EXPECT_EQ(digest.data().size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(digest.hexString()).hasMatch());
    EXPECT_EQ(digest.hexString(), hexString(digest.data()));
}

TEST(GenericHelpers, UnwrapApplyWith)
{
    // The function runs only if both optionals hold a value. Each of the first two calls lacks
    // one, on either side, so the counter stays 0.
    int runs = 0;
    unwrap(std::optional<int>(1), std::optional<QString>(), [&](int, const QString&) { ++runs; });
    unwrap(std::optional<int>(), std::optional<QString>("x"), [&](int, const QString&) { ++runs; });
    EXPECT_EQ(runs, 0);
    // The counter grows by the unwrapped 2, so a final value of 2 proves one run with the right
    // argument.
    unwrap(std::optional<int>(2), std::optional<QString>("x"), [&](int a, const QString& b) {
        runs += a;
        EXPECT_EQ(b, QStringLiteral("x"));
    });
    EXPECT_EQ(runs, 2);

    struct Box {
        int value = 0;
    };
    Box object;
    // The argument comes back after the function has run on it. For a pointer this means the same
    // object, already changed; for the plain 3 below, the effect is seen through the captured
    // counter.
    Box* same = apply(&object, [](Box* b) { b->value = 7; });
    EXPECT_EQ(same, &object);
    EXPECT_EQ(object.value, 7);
    EXPECT_EQ(apply(3, [&](int v) { runs = v; }), 3);
    EXPECT_EQ(runs, 3);

    const QStringList original { "a" };
    // The function edits a copy, which is then returned, so the original list keeps its single
    // element.
    const QStringList changed = with(original, [](QStringList& list) { list.append("b"); });
    EXPECT_EQ(original, QStringList { "a" });
    EXPECT_EQ(changed, (QStringList { "a", "b" }));
}
