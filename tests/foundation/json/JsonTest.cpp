/*
 * Pins the JSON layer in both directions: values are encoded to exact bytes, and bytes are decoded
 * back to equal values or to a JsonError of a definite kind. Record, with its own encode and
 * decode, and Appearance, through a JsonCoding specialisation, stand for the two ways a type joins
 * in. A stored fixture holds the expected form of sampleRecord(), and the error tests damage that
 * same fixture one member at a time, so the fixture, Record and sampleRecord() have to change
 * together.
 */
#include "foundation/json/Json.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plimsworth::JsonDecoder;
using plimsworth::JsonEncoder;
using plimsworth::JsonError;
namespace Json = plimsworth::Json;

namespace {

// One member for each kind of value under test: text, date, bytes, identifier, optional address
// and two sequence types.
struct Record {
    QString name;
    QDateTime createdAt;
    QByteArray data;
    QUuid id;
    std::optional<QUrl> site;
    std::vector<QString> tags;
    QList<double> numbers;

    // The keys written here and those read in decode() must match one for one, since the round
    // trip depends on both. The last key holds a slash on purpose, because the writer escapes
    // slashes in keys as well as in values.
    void encode(JsonEncoder& encoder) const
    {
        encoder.encode(name, "name");
        encoder.encode(createdAt, "createdAt");
        encoder.encode(data, "data");
        encoder.encode(id, "id");
        encoder.encodeIfPresent(site, "site");
        encoder.encode(tags, "tags");
        encoder.encode(numbers, "path/key");
    }
    // The braces fill the members in declaration order, so reordering the fields of Record means
    // reordering these calls.
    static Record decode(const JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("name"), decoder.decode<QDateTime>("createdAt"),
            decoder.decode<QByteArray>("data"), decoder.decode<QUuid>("id"), decoder.decodeIfPresent<QUrl>("site"),
            decoder.decode<std::vector<QString>>("tags"), decoder.decode<QList<double>>("path/key") };
    }
    bool operator==(const Record&) const = default;
};

enum class Appearance { system, dark, light };

} // namespace

// A specialisation has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before the first use
// of Appearance with Json.
template <> struct plimsworth::JsonCoding<Appearance> {
    static void encode(Appearance value, JsonEncoder& encoder)
    {
        // Indexed by the enumerator's number, so the names must stay in the order of the enum:
        // dark is 1 and gives "dark".
        static const char* names[] = { "system", "dark", "light" };
        encoder.encodeValue(QString::fromLatin1(names[static_cast<int>(value)]));
    }
    static Appearance decode(const JsonDecoder& decoder)
    {
        const QString text = decoder.decodeValue<QString>();
        // Finds the value by encoding each candidate and comparing the text, which keeps the names
        // in one place. A new enumerator needs an entry both in this list and in the names above;
        // "sepia" matches none and falls through to the throw.
        for (Appearance value : { Appearance::system, Appearance::dark, Appearance::light }) {
            if (Json::toJson(value).toString() == text) {
                return value;
            }
        }
        throw decoder.dataCorrupted(QStringLiteral("unknown appearance"));
    }
};

namespace {

Record sampleRecord()
{
    // The text mixes what a writer must escape or carry over: a slash, quotes, a newline, a
    // control character and a letter outside ASCII. The date's 500 ms make its number fractional,
    // 631152000.5 seconds after the start of 2001. The byte count 5 is given because the data
    // starts with a zero byte, where a C string would end.
    return Record { QStringLiteral("a/b \"quoted\"\n\x01\u00e9"),
        QDateTime(QDate(2021, 1, 1), QTime(0, 0, 0, 500), Qt::UTC), QByteArray("\x00\x01\x02\xff\xff", 5),
        QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")),
        QUrl(QStringLiteral("https://example.com/a b?q=1")), { QStringLiteral("x"), QStringLiteral("y") },
        { 1, -2, 0.25 } };
}

// A file that cannot be opened is reported with its name, and the caller then goes on with empty
// bytes.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(BRINDLET_TESTS_DIR "/foundation/json/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Runs the work and returns the kind of the JsonError it throws. An exception of another type
// passes through to the test framework.
JsonError::Kind kindOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const JsonError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no JsonError thrown";
    // The failure is already recorded at this point; the value is there because the function must
    // return one.
    return JsonError::Kind::invalidValue;
}

} // namespace

TEST(Json, EncodesARecordToThePinnedBytesAndReadsThemBack)
{
    const QByteArray golden = fixture("record.json");
    EXPECT_EQ(Json::encode(sampleRecord()), golden);
    EXPECT_EQ(Json::decode<Record>(golden), sampleRecord());

    // Pretty-printed input with the members in another order decodes alike.
    EXPECT_EQ(Json::decode<Record>(QJsonDocument(Json::parse(golden).toObject()).toJson(QJsonDocument::Indented)),
        sampleRecord());
}

TEST(Json, WritesScalarsCompactly)
{
    struct Case {
        QJsonValue json;
        const char* text;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this row fails if integers pass
    // through floating point. The row for 1.0 shows that a whole double is written without a
    // fraction.
    const Case cases[] = {
        { QJsonValue(), "null" },
        { QJsonValue(true), "true" },
        { QJsonValue(qint64(9007199254740993)), "9007199254740993" },
        { QJsonValue(1.0), "1" },
        { QJsonValue(-0.5), "-0.5" },
        { QJsonValue(0.1), "0.1" },
        { QJsonValue(1e300), "1e+300" },
        { QJsonValue(QStringLiteral("tab\there/\\")), "\"tab\\there\\/\\\\\"" },
        { QJsonValue(QJsonArray { 1, QJsonObject { { QStringLiteral("k/"), QJsonArray {} } } }), "[1,{\"k\\/\":[]}]" },
    };
    // Each row is checked both ways, so the text must also parse back to an equal value.
    for (const Case& c : cases) {
        EXPECT_EQ(Json::write(c.json), QByteArray(c.text));
        EXPECT_EQ(Json::parse(c.text), c.json) << c.text;
    }
}

// Objects are written with sorted keys; only an explicitly ordered form keeps its own order, and
// its nested objects are still sorted.
TEST(Json, WritesKeysSortedUnlessAskedForAnOrder)
{
    const QJsonObject nested { { QStringLiteral("b"), 2 }, { QStringLiteral("a"), 1 } };
    EXPECT_EQ(Json::write(QJsonObject { { QStringLiteral("z"), 1 }, { QStringLiteral("a"), nested } }),
        QByteArray(R"({"a":{"a":1,"b":2},"z":1})"));
    // Sorted keys would come out as a/, m, z; the given order z, a/, m is kept instead, while the
    // nested object still turns b, a into a, b.
    EXPECT_EQ(Json::writeInOrder({ { QStringLiteral("z"), 1 }, { QStringLiteral("a/"), nested },
                  { QStringLiteral("m"), QJsonValue() } }),
        QByteArray(R"({"z":1,"a\/":{"a":1,"b":2},"m":null})"));
    EXPECT_EQ(Json::writeInOrder({}), QByteArray("{}"));
}

TEST(Json, DatesAreSecondsSinceTheStartOf2001)
{
    EXPECT_EQ(Json::encode(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)), "0");
    EXPECT_EQ(Json::encode(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59), Qt::UTC)), "-1");
    // The 31 years from 2001 to 2032 hold 7 leap days: 11322 days of 86400 seconds make 978220800.
    EXPECT_EQ(Json::decode<QDateTime>("978220800"), QDateTime(QDate(2032, 1, 1), QTime(0, 0), Qt::UTC));
    // Any time zone: the instant counts.
    EXPECT_EQ(Json::encode(QDateTime(QDate(2001, 1, 1), QTime(2, 0), QTimeZone(7200))), "0");
}

TEST(Json, OptionalsEnumsAndContainers)
{
    EXPECT_EQ(Json::encode(std::optional<int>()), "null");
    EXPECT_EQ(Json::decode<std::optional<int>>("null"), std::nullopt);
    EXPECT_EQ(Json::decode<std::optional<int>>("3"), 3);

    EXPECT_EQ(Json::encode(Appearance::dark), "\"dark\"");
    EXPECT_EQ(Json::decode<Appearance>("\"light\""), Appearance::light);
    EXPECT_EQ(kindOf([] { Json::decode<Appearance>("\"sepia\""); }), JsonError::Kind::dataCorrupted);

    EXPECT_EQ(Json::encode(std::set<int> { 3, 1 }), "[1,3]");
    // Repeated elements are accepted and merge in the set: 1, 1, 2 leaves two.
    EXPECT_EQ(Json::decode<QSet<int>>("[1,1,2]").size(), 2);
    // Inside a map an empty optional is written as null and keeps its key, unlike a struct member
    // written with encodeIfPresent, which is left out.
    const std::map<QString, std::optional<bool>> map { { QStringLiteral("b"), std::nullopt },
        { QStringLiteral("a"), true } };
    EXPECT_EQ(Json::encode(map), "{\"a\":true,\"b\":null}");
    EXPECT_EQ((Json::decode<std::map<QString, std::optional<bool>>>("{\"a\":true,\"b\":null}")), map);

    // Absent optional members are left out; present ones are written.
    Record record = sampleRecord();
    record.site.reset();
    const QJsonObject object = Json::toJson(record).toObject();
    EXPECT_FALSE(object.contains(QStringLiteral("site")));
    EXPECT_EQ(Json::fromJson<Record>(object), record);
}

TEST(Json, DecodingErrorsNameTheirKindAndPath)
{
    struct Case {
        const char* json;
        JsonError::Kind kind;
        QStringList path;
    };
    const QByteArray golden = fixture("record.json");
    // Both helpers parse a new copy of the fixture, so each broken input differs from the good one
    // in a single member.
    auto without = [&](const char* key) {
        QJsonObject object = Json::parse(golden).toObject();
        object.remove(QLatin1String(key));
        return Json::write(object);
    };
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = Json::parse(golden).toObject();
        object.insert(QLatin1String(key), value);
        return Json::write(object);
    };
    // The table below stores bare pointers into these arrays, so they need names and must live
    // until the loop ends.
    const QByteArray missing = without("name");
    const QByteArray wrongType = with("name", 5);
    const QByteArray nullName = with("name", QJsonValue());
    const QByteArray badElement = with("tags", QJsonArray { QStringLiteral("x"), 2 });
    const QByteArray badBase64 = with("data", QStringLiteral("*not base64*"));
    const QByteArray badUuid = with("id", QStringLiteral("6F9619FF"));
    const QByteArray badUrl = with("site", QStringLiteral("http://exa mple.com"));
    // The path leads to the value that failed, with array positions counted from zero: the second
    // tag is "Index 1". For a missing key the path stops at the object that lacks it, here the
    // root, and the key itself travels in error.key(). Text that does not parse has an empty path
    // too.
    const Case cases[] = {
        { missing.constData(), JsonError::Kind::keyNotFound, {} },
        { wrongType.constData(), JsonError::Kind::typeMismatch, { QStringLiteral("name") } },
        { nullName.constData(), JsonError::Kind::valueNotFound, { QStringLiteral("name") } },
        { badElement.constData(), JsonError::Kind::typeMismatch,
            { QStringLiteral("tags"), QStringLiteral("Index 1") } },
        { badBase64.constData(), JsonError::Kind::dataCorrupted, { QStringLiteral("data") } },
        { badUuid.constData(), JsonError::Kind::dataCorrupted, { QStringLiteral("id") } },
        { badUrl.constData(), JsonError::Kind::dataCorrupted, { QStringLiteral("site") } },
        { "[1]", JsonError::Kind::typeMismatch, {} },
        { "{\"name\":", JsonError::Kind::dataCorrupted, {} },
        { "", JsonError::Kind::dataCorrupted, {} },
        { "1, 2", JsonError::Kind::dataCorrupted, {} },
    };
    for (const Case& c : cases) {
        try {
            Json::decode<Record>(c.json);
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json << ": " << error.what();
            EXPECT_EQ(error.codingPath(), c.path) << c.json;
        }
    }
    // A missing key is named in the error.
    try {
        Json::decode<Record>(missing);
    } catch (const JsonError& error) {
        ASSERT_TRUE(error.key());
        EXPECT_EQ(error.key()->stringValue, QStringLiteral("name"));
        EXPECT_EQ(error.key()->intValue, std::nullopt);
    }
}

TEST(Json, ReadsOnlyStrictJson)
{
    // Each of these was once read half-way; a stored file holding one is unreadable, not guessed at.
    const QByteArray invalid[] = { "1.", "[1.]", "\"\\x\"", "[\"a\tb\"]", "{\"a\":1,}", "[01]", "[1e400]", "[1e-400]",
        "[\"\xC3\"]", "[\"\xFF\"]", "[NaN]", "{} {}" };
    // The inputs cover numbers with no digit after the point or with a leading zero, an escape
    // JSON does not have, a raw tab inside a string, a trailing comma, numbers too large or too
    // small for a double, broken UTF-8, NaN and a second value after the first.
    for (const QByteArray& bytes : invalid) {
        try {
            Json::parse(bytes);
            ADD_FAILURE() << "read " << bytes.constData();
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonError::Kind::dataCorrupted) << bytes.constData();
        }
    }
    EXPECT_EQ(Json::parse(" \"a\\tb\\u00e9\" "), QJsonValue(QString::fromUtf8("a\tb\xC3\xA9")));
    EXPECT_EQ(Json::parse("-0.5e1"), QJsonValue(-5.0));
    // A byte-order mark before the value is no part of it, whatever the value.
    EXPECT_EQ(Json::parse("\xEF\xBB\xBF[1]"), QJsonArray { 1 });
    EXPECT_EQ(Json::parse("\xEF\xBB\xBF 7"), QJsonValue(7));
    // A character of four UTF-8 bytes comes through whole, and an escaped slash reads as a plain
    // one.
    EXPECT_EQ(Json::parse("[\"\xF0\x9F\x98\x80\\/\"]"), QJsonArray { QString::fromUtf8("\xF0\x9F\x98\x80/") });
}

TEST(Json, NumbersAreRangeChecked)
{
    EXPECT_EQ(Json::decode<int>("42"), 42);
    // What counts is the value, not the spelling: 42.0 is whole and fits, while 1.5 below does not
    // convert.
    EXPECT_EQ(Json::decode<int>("42.0"), 42);
    EXPECT_EQ(Json::decode<double>("42"), 42.0);
    EXPECT_EQ(Json::decode<qint64>("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(Json::decode<std::uint8_t>("255"), 255);
    // For a range of 0 to 255 these are a fraction, one past the top, one below the bottom and a
    // number far outside. They report dataCorrupted because the JSON type is right; a string or a
    // number in place of a bool is a typeMismatch.
    for (const char* json : { "1.5", "256", "-1", "1e30" }) {
        EXPECT_EQ(kindOf([&] { Json::decode<std::uint8_t>(json); }), JsonError::Kind::dataCorrupted) << json;
    }
    EXPECT_EQ(kindOf([] { Json::decode<int>("\"1\""); }), JsonError::Kind::typeMismatch);
    EXPECT_EQ(kindOf([] { Json::decode<bool>("1"); }), JsonError::Kind::typeMismatch);
    // JSON has no form for NaN or infinity, and an invalid date has no number, so encoding throws
    // instead of writing a substitute.
    EXPECT_EQ(kindOf([] { Json::encode(std::nan("")); }), JsonError::Kind::invalidValue);
    EXPECT_EQ(kindOf([] { Json::encode(std::vector<double> { 1, INFINITY }); }), JsonError::Kind::invalidValue);
    EXPECT_EQ(kindOf([] { Json::encode(QDateTime()); }), JsonError::Kind::invalidValue);
    EXPECT_EQ(kindOf([] { Json::decode<QDateTime>("1e300"); }), JsonError::Kind::dataCorrupted);
}

// Keys chosen at run time, as text or as any coding-key value.
TEST(JsonDynamicKeys, DecodeAndEncodeSingleFieldsByKey)
{
    struct Person {
        int age = 0;
        QString name;
        void encode(JsonEncoder& encoder) const
        {
            encoder.encode(age, QStringLiteral("age"));
            encoder.encode(name, QStringLiteral("name"));
        }
        static Person decode(const JsonDecoder& decoder)
        {
            return { decoder.decode<int>(QStringLiteral("age")), decoder.decode<QString>(QStringLiteral("name")) };
        }
    };
    EXPECT_EQ(Json::encode(Person { 42, QStringLiteral("Ann") }), "{\"age\":42,\"name\":\"Ann\"}");

    // The object has no name member, so a whole Person could not be read from it, yet a single
    // field can.
    const JsonDecoder decoder(Json::parse("{\"age\":42}"));
    EXPECT_EQ(decoder.decode<int>(QStringLiteral("age")), 42);
    EXPECT_EQ(decoder.decode<int>(plimsworth::detail::SingleCodingKey(QStringLiteral("age"))), 42);

    try {
        decoder.decode<int>(QStringLiteral("height"));
        ADD_FAILURE();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::keyNotFound);
        EXPECT_EQ(error.key()->stringValue, QStringLiteral("height"));
        EXPECT_FALSE(error.key()->intValue);
    }
    // An array has no members to look up, so asking by key is a wrong type rather than a missing
    // key.
    EXPECT_EQ(kindOf([] { JsonDecoder(Json::parse("[42]")).decode<int>(QStringLiteral("age")); }),
        JsonError::Kind::typeMismatch);

    // A key made from a number carries both forms, the number and its decimal text, sign included.
    // The text key "height" above has no number.
    const plimsworth::detail::SingleCodingKey seven(7), minusThree(-3);
    EXPECT_EQ(seven.stringValue(), QStringLiteral("7"));
    EXPECT_EQ(seven.intValue(), 7);
    EXPECT_EQ(minusThree.stringValue(), QStringLiteral("-3"));
    EXPECT_EQ(minusThree.intValue(), -3);
}
