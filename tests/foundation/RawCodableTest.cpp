/*
 * Checks how values become raw text and come back: codable values and containers as JSON, dates as
 * decimal seconds. Values go through the RawCodable wrapper or the free functions rawValue and
 * fromRawValue, and where both take the same input they must agree. Reading gives an optional,
 * which is empty when the text does not decode. The last test covers NonEquatable, a wrapper that
 * takes its content out of comparison and hashing.
 */
#include "foundation/RawCodable.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

using plimsworth::fromRawValue;
using plimsworth::NonEquatable;
using plimsworth::RawCodable;
using plimsworth::rawValue;

namespace {

// A codable sample type. Both functions must use the same keys, or a value written by encode would
// not be found again by decode.
struct Transform {
    QString name;
    QString script;
    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(name, "name");
        encoder.encode(script, "script");
    }
    static Transform decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("name"), decoder.decode<QString>("script") };
    }
    // Memberwise equality is what lets the tests compare a decoded list with the one it was
    // written from.
    bool operator==(const Transform&) const = default;
};

// Fixed in UTC, so the expected offsets do not shift with the time zone of the machine.
const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

} // namespace

TEST(RawCodable, CodableValuesAndArraysHaveJsonTextForms)
{
    const std::vector<Transform> transforms { { QStringLiteral("a"), QStringLiteral("x/y") },
        { QStringLiteral("b"), {} } };
    const RawCodable<std::vector<Transform>> wrapped { transforms };
    const QString text = wrapped.rawValue();
    // A slash inside a string is written with a backslash before it. The second script is a null
    // QString: it is written as "" and still compares equal after reading, since QString treats
    // null and empty as equal.
    EXPECT_EQ(text, QStringLiteral("[{\"name\":\"a\",\"script\":\"x\\/y\"},{\"name\":\"b\",\"script\":\"\"}]"));
    EXPECT_EQ(RawCodable<std::vector<Transform>>::fromRawValue(text)->wrappedValue, transforms);
    EXPECT_EQ(rawValue(transforms), text);
    EXPECT_EQ(fromRawValue<std::vector<Transform>>(text), transforms);

    // A field of the wrong type fails the whole value; it is not replaced by an empty name.
    EXPECT_FALSE(RawCodable<Transform>::fromRawValue(QStringLiteral("{\"name\":1}")));
    EXPECT_FALSE(fromRawValue<std::vector<Transform>>(QStringLiteral("not json")));

    // Encoding failures: "" for a codable value, "[]" for arrays and sets.
    EXPECT_EQ(RawCodable<double> { NAN }.rawValue(), QString());
    // One element without a JSON form costs the whole array: the 1 is lost along with the NAN.
    EXPECT_EQ(rawValue(std::vector<double> { 1, NAN }), QStringLiteral("[]"));
    EXPECT_EQ(rawValue(std::set<double> { NAN }), QStringLiteral("[]"));
    EXPECT_EQ(fromRawValue<std::vector<double>>(QStringLiteral("[]")), std::vector<double> {});

    // Duplicates in the text are not an error for a set; they collapse, so three elements give a
    // size of 2.
    EXPECT_EQ(fromRawValue<std::set<int>>(QStringLiteral("[1,1,2]"))->size(), 2u);
    EXPECT_EQ(fromRawValue<QSet<int>>(QStringLiteral("[1,1,2]")), (QSet<int> { 1, 2 }));
    // std::set iterates in ascending order, so the text does not depend on the order of insertion.
    EXPECT_EQ(rawValue(std::set<int> { 2, 1 }), QStringLiteral("[1,2]"));
}

TEST(RawCodable, DatesAreSecondsSince2001AsDecimalText)
{
    struct Case {
        QDateTime date;
        const char* text;
    };
    // Whole seconds keep a ".0", large values stay out of exponent form, and times before the
    // reference are negative: 1500 ms earlier gives "-1.5".
    const Case cases[] = {
        { kReference, "0.0" },
        { kReference.addMSecs(500), "0.5" },
        { kReference.addMSecs(-1500), "-1.5" },
        { kReference.addSecs(700000000), "700000000.0" },
        { kReference.addMSecs(123), "0.123" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rawValue(c.date), QString::fromLatin1(c.text));
        // The way back must land on the exact millisecond, even for 0.123, which has no exact
        // binary form.
        EXPECT_EQ(fromRawValue<QDateTime>(QString::fromLatin1(c.text)), c.date) << c.text;
    }
    // Text that is not wholly a number reads as the reference date, never as a failure.
    for (const char* text : { "abc", "", " 1.0", "1.0 ", "1.0x", "nan", "1e400" }) {
        EXPECT_EQ(fromRawValue<QDateTime>(QString::fromLatin1(text)), kReference) << text;
    }
    // Reading accepts more than writing produces: a leading plus sign and an exponent are both
    // valid numbers.
    EXPECT_EQ(fromRawValue<QDateTime>(QStringLiteral("+2")), kReference.addSecs(2));
    EXPECT_EQ(fromRawValue<QDateTime>(QStringLiteral("1e3")), kReference.addSecs(1000));
}

TEST(NonEquatable, AnyTwoCompareEqualAndHashAlike)
{
    // std::function has no equality between two functions, so without the wrapper the defaulted
    // operator== would be deleted.
    struct Holder {
        int id;
        NonEquatable<std::function<void()>> action;
        bool operator==(const Holder&) const = default;
    };
    EXPECT_EQ((Holder { 1, { [] {} } }), (Holder { 1, { nullptr } }));
    // Only the wrapped member is left out of the comparison; id still tells two holders apart.
    EXPECT_NE((Holder { 1, {} }), (Holder { 2, {} }));
    // Values that compare equal must hash alike, or hashed containers would treat them as
    // different keys.
    EXPECT_EQ(qHash(NonEquatable<int> { 1 }), qHash(NonEquatable<int> { 2 }));
    EXPECT_EQ(std::hash<NonEquatable<int>>()({ 1 }), std::hash<NonEquatable<int>>()({ 2 }));
}
