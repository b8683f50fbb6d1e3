/*
 * Checks that a Binding reads and writes through to its source, and that each adapter made from
 * one converts in both directions. Most tests bind a local variable, derive an adapter, then
 * alternate between setting through the adapter and changing the variable directly, which shows
 * that reads are not cached. The variable must outlive the binding, which refers to it. Only the
 * onChange test depends on the main queue, because its handler runs on a later turn.
 */
#include "ui-kit/Binding.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using plimsworth::Binding;
using plimsworth::Color;

namespace {

enum class Mode { plain, bold };

} // namespace

// The mapping has to be specialised before toRawRepresentable() is used with Mode. An unknown text
// gives nullopt rather than some mode, which is what lets the binding fall back to its default.
template <> struct plimsworth::RawRepresentable<Mode> {
    using Raw = QString;
    static std::optional<Mode> fromRaw(const QString& raw)
    {
        if (raw == QLatin1String("plain")) {
            return Mode::plain;
        }
        if (raw == QLatin1String("bold")) {
            return Mode::bold;
        }
        return std::nullopt;
    }
    static QString toRaw(Mode mode) { return mode == Mode::plain ? QStringLiteral("plain") : QStringLiteral("bold"); }
};

TEST(Binding, ToOptionalIgnoresAbsentWrites)
{
    int value = 3;
    const auto optional = Binding<int>::to(value).toOptional();
    EXPECT_EQ(optional.get(), std::optional<int>(3));
    // An absent value has no place in a plain int, so the write is dropped and 3 stays.
    optional.set(std::nullopt);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(optional.get(), std::optional<int>(3));
    optional.set(7);
    EXPECT_EQ(value, 7);
}

TEST(Binding, WithDefaultReadsTheDefaultAndStoresPresentValues)
{
    std::optional<QString> note;
    // The default serves reads only: note is still absent after get() and becomes present with the
    // first set().
    const auto text = Binding<std::optional<QString>>::to(note).withDefault(QString());
    EXPECT_EQ(text.get(), QString());
    text.set(QString()); // the empty text is stored as present, not absent
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(*note, QString());
    text.set(QStringLiteral("hello"));
    EXPECT_EQ(note, std::optional<QString>(QStringLiteral("hello")));
}

TEST(Binding, MapWritesTheWholeValueOnceWithTheOtherMembersAsRead)
{
    struct Pair {
        int a = 1;
        int b = 2;
    };
    Pair pair;
    int writes = 0;
    const Binding<Pair> source([&] { return pair; },
        [&](const Pair& value) {
            ++writes;
            pair = value;
        });
    const auto b = source.map(&Pair::b);
    pair.a = 10; // changed behind the binding's back: the write keeps it
    // Setting b must read the pair afresh and write it back whole: { 10, 2 } is read, b is
    // replaced, and { 10, 20 } is stored in one write. A copy of the pair taken when map() was
    // called would bring back a = 1.
    b.set(20);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(pair.a, 10);
    EXPECT_EQ(pair.b, 20);
    EXPECT_EQ(b.get(), 20);
}

TEST(Binding, RawRepresentableReadsTheDefaultForUnknownRawValues)
{
    QString raw = QStringLiteral("italic");
    const auto mode = Binding<QString>::to(raw).toRawRepresentable(Mode::plain);
    EXPECT_EQ(mode.get(), Mode::plain);
    EXPECT_EQ(raw, QStringLiteral("italic")); // left untouched until a value is set
    mode.set(Mode::bold);
    EXPECT_EQ(raw, QStringLiteral("bold"));
    EXPECT_EQ(mode.get(), Mode::bold);
}

TEST(Binding, ToStringFormatsAndParsesWholeNumbers)
{
    qint64 number = 42;
    const auto text = Binding<qint64>::to(number).toString();
    EXPECT_EQ(text.get(), QStringLiteral("42"));
    number = -7;
    EXPECT_EQ(text.get(), QStringLiteral("-7"));

    const std::pair<const char*, qint64> writes[] = {
        { "+5", 5 }, { "12a", 0 }, { " 12", 0 }, { "", 0 }, { "-13", -13 }, { "+-1", 0 }, { "1 2", 0 }, { "-", 0 },
        { "9223372036854775807", 9223372036854775807LL }, { "9223372036854775808", 0 }, // out of range
    };
    for (const auto& [input, stored] : writes) {
        // The start value of 99 matches no expected result, so a stored 0 proves that unreadable
        // text writes zero instead of leaving the number alone.
        number = 99;
        text.set(QString::fromLatin1(input));
        EXPECT_EQ(number, stored) << input;
    }
}

TEST(Binding, ToStringParsesTheFullRangeOfUnsignedNumbers)
{
    quint64 big = 0;
    const auto wide = Binding<quint64>::to(big).toString();
    // The largest 64-bit value is still read exactly, which a detour through a signed type or a
    // double would spoil. One more overflows and stores 0, as does a minus sign.
    const std::pair<const char*, quint64> wideWrites[] = {
        { "1", 1 },
        { "+42", 42 },
        { "18446744073709551615", 18446744073709551615ULL },
        { "18446744073709551616", 0 },
        { "-1", 0 },
        { "x", 0 },
    };
    for (const auto& [input, stored] : wideWrites) {
        big = 99;
        wide.set(QString::fromLatin1(input));
        EXPECT_EQ(big, stored) << input;
    }
    big = 18446744073709551615ULL;
    EXPECT_EQ(wide.get(), QStringLiteral("18446744073709551615"));

    quint8 small = 0;
    const auto narrow = Binding<quint8>::to(small).toString();
    narrow.set(QStringLiteral("255"));
    EXPECT_EQ(small, 255);
    narrow.set(QStringLiteral("256"));
    EXPECT_EQ(small, 0);
}

TEST(Binding, ToColorReadsHexAndWritesSixUpperCaseDigits)
{
    QString hex = QStringLiteral("ff8000");
    const auto color = Binding<QString>::to(hex).toColor();
    EXPECT_EQ(color.get(), Color(QStringLiteral("FF8000")));
    // Writing back the colour just read changes only the spelling here: ff8000 becomes FF8000.
    color.set(color.get());
    EXPECT_EQ(hex, QStringLiteral("FF8000"));
    hex = QStringLiteral("80FF0000"); // alpha first on reading, dropped on writing
    color.set(color.get());
    EXPECT_EQ(hex, QStringLiteral("FF0000"));
}

TEST(Binding, OnChangeCallsTheHandlerAfterEachWriteOnALaterTurn)
{
    int value = 0;
    std::vector<std::pair<int, int>> calls; // (handler value, stored value when called)
    const auto binding
        = Binding<int>::to(value).onChange([&](const int& written) { calls.emplace_back(written, value); });
    binding.set(1);
    binding.set(2);
    binding.set(3);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(calls.empty()); // not before the current turn ends
    testsupport::drainMainQueue();
    // Three writes give three calls in order, not one merged call. Each carries its own written
    // value, but the variable already holds 3 by the time the first handler runs.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>> { { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    EXPECT_EQ(binding.get(), 3);
}
