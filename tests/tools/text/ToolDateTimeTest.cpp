/*
 * Checks the date converter's manager without a view: the tests set the focus, the timestamp text,
 * the date or the pattern, then read back the derived texts. The focus decides which way data
 * flows. With the timestamp field focused, typed text moves the date and the date never rewrites
 * the text; with the picker focused, a new date rewrites the text. Unusable input leaves the last
 * good date in place, so many checks compare against a value set several steps earlier. Pattern
 * edits pass through a delay that is stepped with a virtual clock.
 */
#include "tools/text/ToolDateTime.h"
#include "foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <chrono>
#include <cmath>
#include <limits>

using namespace brindlet;
using namespace std::chrono_literals;
using Manager = ToolDateTimeManager;

namespace {

// Locale and time zone pinned, so the texts do not depend on the machine.
Manager pinned()
{
    return Manager(QStringLiteral("en_US"), QStringLiteral("Europe/Berlin"));
}

// The focus has to be set before the text: without it setTimestamp leaves the date alone.
void typeTimestamp(Manager& manager, const QString& text)
{
    manager.setFocus(Manager::FocusElement::timestampTextField);
    manager.setTimestamp(text);
}

} // namespace

TEST(ToolDateTime, CatalogueEntryAndDefaults)
{
    const ToolDateTime tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Date Time"));
    EXPECT_EQ(tool.description(), QStringLiteral("Unix timestamp"));
    EXPECT_EQ(tool.systemName(), QStringLiteral("calendar"));
    EXPECT_EQ(tool.groups(), QList<ToolGroup> { ToolGroup::converter() });

    Manager manager;
    // The manager reads the clock when it is built and the test reads it again here, so the two
    // may fall in different seconds; the 5 second tolerance covers that.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    EXPECT_NEAR(manager.date(), now, 5);
    EXPECT_NEAR(manager.timestamp().toDouble(), now, 5);
    EXPECT_EQ(manager.datePickerStyle(), Manager::DatePickerStyle::compact);
    EXPECT_EQ(manager.dateFormat(), QStringLiteral("dd MMM yyyy"));
    EXPECT_EQ(Manager::title(Manager::DatePickerStyle::compact), QStringLiteral("Compact"));
    EXPECT_EQ(Manager::title(Manager::DatePickerStyle::graphical), QStringLiteral("Graphical"));
}

TEST(ToolDateTime, ReadsTimestamps)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    (void)nan;
    // The last rows sit on the limits: 253402300799 is 9999-12-31T23:59:59Z and is accepted, one
    // second more is refused, and -62135596801 is one second before the year 1 begins. Blanks on
    // either side make a text unreadable, while a sign, an exponent or a missing leading zero does
    // not.
    const QList<Case> cases {
        { "0", 0.0 },
        { "1e9", 1e9 },
        { "-86400", -86400.0 },
        { "+12", 12.0 },
        { "1700000000.5", 1700000000.5 },
        { ".5", 0.5 },
        { "", std::nullopt },
        { " 12", std::nullopt },
        { "\t12", std::nullopt },
        { "12abc", std::nullopt },
        { "12 ", std::nullopt },
        { "1,5", std::nullopt }, // the C locale's point only
        { "inf", std::nullopt },
        { "-infinity", std::nullopt },
        { "nan", std::nullopt },
        { "1e300", std::nullopt }, // far beyond the year 9999
        { "253402300800", std::nullopt },
        { "-62135596801", std::nullopt },
        { "253402300799", 253402300799.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The optionals are compared as wholes, so a refused text cannot pass for one that was
        // read as 0.
        EXPECT_EQ(Manager::readTimestamp(QString::fromUtf8(c.text)), c.seconds);
    }
}

TEST(ToolDateTime, TypingATimestampMovesTheDate)
{
    Manager manager = pinned();
    typeTimestamp(manager, QStringLiteral("0"));
    EXPECT_EQ(manager.date(), 0.0);
    EXPECT_EQ(manager.iso8601(), QStringLiteral("1970-01-01T00:00:00Z"));
    const Manager::Components parts = manager.components();
    EXPECT_EQ(parts.year, 1970); // Berlin: one hour ahead
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 1);
    EXPECT_EQ(parts.hour, 1);
    EXPECT_EQ(parts.minute, 0);
    EXPECT_EQ(parts.second, 0);
    // Days count from Sunday as 1, which makes Thursday 5.
    EXPECT_EQ(parts.weekday, 5); // a Thursday
    EXPECT_EQ(parts.weekOfYear, 1);
    EXPECT_EQ(parts.weekOfMonth, 1);
    EXPECT_FALSE(parts.isLeapYear);
    // The time texts may hold a narrow no-break space (U+202F) before AM; it is turned into a
    // plain one so that the expected literals match.
    EXPECT_EQ(manager.complete().replace(QChar(0x202F), QLatin1Char(' ')), QStringLiteral("Thursday, January 1, 1970 at 1:00:00 AM GMT+1"));
    EXPECT_EQ(manager.shortText().replace(QChar(0x202F), QLatin1Char(' ')), QStringLiteral("Jan 1, 1970, 1:00 AM"));
    EXPECT_EQ(manager.custom(), QStringLiteral("01 Jan 1970"));

    typeTimestamp(manager, QStringLiteral("1e9"));
    EXPECT_EQ(manager.iso8601(), QStringLiteral("2001-09-09T01:46:40Z"));
    EXPECT_EQ(manager.timestamp(), QStringLiteral("1e9")); // the text is never rewritten under the cursor

    // Texts that are not numbers, and moments out of range, leave the date.
    for (const char* text : { " 12", "12abc", "", "inf", "nan", "1e20" }) {
        // Each text is kept as typed while the date stays at the 1e9 set just above. "1e20" does
        // parse as a number and is refused only for its range.
        typeTimestamp(manager, QString::fromUtf8(text));
        EXPECT_EQ(manager.date(), 1e9) << text;
        EXPECT_EQ(manager.timestamp(), QString::fromUtf8(text));
    }

    // The fraction survives in the date when it is typed; only a text written from the picker's
    // date is cut to whole seconds.
    typeTimestamp(manager, QStringLiteral("1700000000.5"));
    EXPECT_EQ(manager.date(), 1700000000.5);
    EXPECT_EQ(manager.timestamp(), QStringLiteral("1700000000.5"));

    // Without the focus the text changes nothing.
    manager.setFocus(Manager::FocusElement::none);
    manager.setTimestamp(QStringLiteral("5"));
    EXPECT_EQ(manager.date(), 1700000000.5);
}

TEST(ToolDateTime, ThePickerRewritesTheTimestampUnlessTheFieldHasTheFocus)
{
    Manager manager = pinned();
    manager.setFocus(Manager::FocusElement::datePicker);
    manager.setDate(-86400.0);
    EXPECT_EQ(manager.timestamp(), QStringLiteral("-86400"));
    EXPECT_EQ(manager.iso8601(), QStringLiteral("1969-12-31T00:00:00Z"));
    manager.setDate(1700000000.4);
    EXPECT_EQ(manager.timestamp(), QStringLiteral("1700000000")); // whole seconds

    manager.setFocus(Manager::FocusElement::timestampTextField);
    // The date moves on by 100 seconds but the text keeps the older value, so a date change cannot
    // disturb someone typing.
    manager.setDate(1700000100.0);
    EXPECT_EQ(manager.timestamp(), QStringLiteral("1700000000"));

    // Out of range or not a number: refused.
    manager.setFocus(Manager::FocusElement::none);
    manager.setDate(std::numeric_limits<double>::infinity());
    manager.setDate(Manager::latest + 1);
    // This is the date set while the text field had the focus. It shows that the earlier call did
    // take effect, and that neither infinity nor a value just past the latest moment replaced it.
    EXPECT_EQ(manager.date(), 1700000100.0);
}

TEST(ToolDateTime, LeapYears)
{
    struct Case {
        const char* iso; // noon UTC, the same day in Berlin
        bool leap;
    };
    // The century years separate the full rule from a plain division by four: 2000 divides by 400
    // and is a leap year, 1900 divides by 100 but not by 400 and is not. Comparing the ISO text as
    // well checks the round trip through seconds, including the negative ones for 1900.
    for (const Case& c : { Case { "2000-03-01T12:00:00Z", true }, Case { "2024-03-01T12:00:00Z", true },
             Case { "1900-03-01T12:00:00Z", false }, Case { "2023-03-01T12:00:00Z", false } }) {
        Manager manager = pinned();
        manager.setDate(double(QDateTime::fromString(QString::fromLatin1(c.iso), Qt::ISODate).toSecsSinceEpoch()));
        EXPECT_EQ(manager.components().isLeapYear, c.leap) << c.iso;
        EXPECT_EQ(manager.iso8601(), QString::fromLatin1(c.iso));
    }
}

TEST(ToolDateTime, ACustomPatternTakesEffectHalfASecondAfterTheLastEdit)
{
    // The virtual clock is set up before the manager and outlives it, so the waiting time passes
    // through advance and not in real time.
    plimsworth::ScopedVirtualScheduler scheduler;
    Manager manager = pinned();
    typeTimestamp(manager, QStringLiteral("1e9"));
    manager.setDateFormat(QStringLiteral("yyyy"));
    scheduler->advance(300ms);
    manager.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    scheduler->advance(400ms);
    // By now 700 ms have passed since the first edit but only 400 ms since the second. The old
    // pattern still being in force shows that the second edit restarted the wait and that "yyyy"
    // was dropped.
    EXPECT_EQ(manager.formatterPattern(), QStringLiteral("dd MMM yyyy"));
    EXPECT_EQ(manager.custom(), QStringLiteral("09 Sep 2001"));
    scheduler->advance(100ms);
    EXPECT_EQ(manager.formatterPattern(), QStringLiteral("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(manager.custom(), QStringLiteral("2001-09-09 03:46")); // Berlin summer time

    // A pattern the formatter makes nothing of leaves the other forms alone.
    manager.setDateFormat(QString());
    scheduler->advance(500ms);
    EXPECT_EQ(manager.custom(), QString());
    EXPECT_EQ(manager.iso8601(), QStringLiteral("2001-09-09T01:46:40Z"));
}
