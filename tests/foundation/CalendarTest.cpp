/*
 * Checks date arithmetic against fixed calendar days. A date is a count of seconds, and only
 * together with a calendar, which carries time zone, locale and first weekday, does it gain days,
 * weeks and months. Most expectations are compared as UTC text, so a failure shows a readable
 * time.
 */
#include "foundation/Calendar.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using plimsworth::Calendar;
using plimsworth::Date;
using plimsworth::DateComponents;
using plimsworth::DateInterval;
using Component = Calendar::Component;

namespace {

// Reads the given fields as UTC, so the results do not depend on the machine's time zone.
Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

QString text(Date date)
{
    return date.toDateTime().toString(Qt::ISODate);
}

// Weekdays count from 1 for Sunday, so 2 starts the week on Monday and 7 on Saturday.
Calendar utc(int firstWeekday)
{
    return Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"), firstWeekday);
}

} // namespace

TEST(Calendar, DateConventionIsSecondsSince2001)
{
    EXPECT_EQ(at(2001, 1, 1).timeIntervalSinceReferenceDate, 0.0);
    EXPECT_EQ(at(2001, 1, 2).timeIntervalSinceReferenceDate, 86400.0);
    // This is 730487 days of 86400 seconds. Counting back with Gregorian rules alone would give
    // 730485, as the Julian 1 January of year 1 falls two days earlier.
    EXPECT_EQ(Date::distantPast().timeIntervalSinceReferenceDate, -63114076800.0); // 1 January 1 (Julian)
}

TEST(Calendar, PeriodBoundsAreExclusive)
{
    // Thursday 5 March 2026, 15:30.
    const Date date = at(2026, 3, 5, 15, 30, 12);
    // The same Thursday belongs to a week from Sunday the 1st or from Monday the 2nd; days, months
    // and years must not change with that choice.
    struct Case {
        int firstWeekday;
        QString startOfWeek, endOfWeek;
    };
    for (const Case& c : { Case { 1, "2026-03-01T00:00:00Z", "2026-03-08T00:00:00Z" },
             Case { 2, "2026-03-02T00:00:00Z", "2026-03-09T00:00:00Z" } }) {
        SCOPED_TRACE(c.firstWeekday);
        const Date::Ext ext = date.ext(utc(c.firstWeekday));
        EXPECT_EQ(text(ext.startOfDay()), "2026-03-05T00:00:00Z");
        EXPECT_EQ(text(ext.endOfDay()), "2026-03-06T00:00:00Z");
        // An end is the first instant of the next period, not the last second of this one, so
        // neighbouring periods meet without a gap.
        EXPECT_EQ(ext.endOfDay(), ext.nextDay().ext(ext.calendar()).startOfDay());
        // Moves one day on and keeps the time of day, unlike the bounds.
        EXPECT_EQ(text(ext.nextDay()), "2026-03-06T15:30:12Z");
        EXPECT_EQ(text(ext.startOfWeek()), c.startOfWeek);
        EXPECT_EQ(text(ext.endOfWeek()), c.endOfWeek);
        EXPECT_EQ(text(ext.startOfMonth()), "2026-03-01T00:00:00Z");
        EXPECT_EQ(text(ext.endOfMonth()), "2026-04-01T00:00:00Z");
        EXPECT_EQ(text(ext.startOfYear()), "2026-01-01T00:00:00Z");
        EXPECT_EQ(text(ext.endOfYear()), "2027-01-01T00:00:00Z");

        const QList<Date> week = ext.daysOfWeek();
        ASSERT_EQ(week.size(), 7);
        EXPECT_EQ(week.first(), ext.startOfWeek());
        // The last entry is the start of the seventh day, one day before the exclusive end of the
        // week.
        EXPECT_EQ(text(week.last()), c.firstWeekday == 1 ? "2026-03-07T00:00:00Z" : "2026-03-08T00:00:00Z");
    }
    // A week that straddles a month and a year.
    EXPECT_EQ(text(at(2026, 1, 1).ext(utc(2)).startOfWeek()), "2025-12-29T00:00:00Z");
}

TEST(Calendar, TimeZoneDecidesWhereDaysBegin)
{
    const Calendar berlin(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"), 2);
    const Date::Ext ext = at(2026, 3, 5, 23, 30).ext(berlin); // already 6 March in Berlin
    // 23:30 UTC is 00:30 on the 6th in Berlin, one hour ahead, so that day began at 23:00 UTC on
    // the 5th.
    EXPECT_EQ(text(ext.startOfDay()), "2026-03-05T23:00:00Z");
    EXPECT_EQ(ext.component(Component::day), 6);
    // The day of the spring change has 23 hours.
    const Date::Ext change = at(2026, 3, 29, 12).ext(berlin);
    // The day runs from 23:00 UTC on the 28th to 22:00 UTC on the 29th, because Berlin moves from
    // one to two hours ahead in between. Adding 24 hours to the start would miss the end.
    EXPECT_EQ(change.endOfDay().timeIntervalSinceReferenceDate - change.startOfDay().timeIntervalSinceReferenceDate,
        23 * 3600.0);
}

TEST(Calendar, CountsAndDaysOfMonth)
{
    struct Case {
        Date date;
        int days;
    };
    for (const Case& c :
        { Case { at(2024, 2, 10), 29 }, Case { at(2023, 2, 10), 28 }, Case { at(2026, 1, 31, 23), 31 } }) {
        const Date::Ext ext = c.date.ext(utc(1));
        EXPECT_EQ(ext.numberOfDaysInMonth(), c.days);
        const QList<Date> days = ext.daysOfMonth();
        ASSERT_EQ(days.size(), c.days);
        EXPECT_EQ(days.first(), ext.startOfMonth());
        // Ties the list to the bounds: the last day ends exactly where the month does.
        EXPECT_EQ(days.last().ext(utc(1)).endOfDay(), ext.endOfMonth());
    }
    EXPECT_EQ(at(2024, 6, 1).ext(utc(1)).numberOfWeeksInYear(), 52);
    EXPECT_EQ(at(2023, 6, 1).ext(utc(2)).numberOfWeeksInYear(), 52);
}

TEST(Calendar, ComponentsAddingSettingAndComparison)
{
    const Date date = at(2026, 3, 5, 15, 30);
    const Date::Ext ext = date.ext(utc(2));
    EXPECT_EQ(ext.component(Component::year), 2026);
    EXPECT_EQ(ext.component(Component::month), 3);
    // The number stays 5 although this calendar starts its weeks on Monday; the first weekday
    // moves week bounds, not weekday numbers.
    EXPECT_EQ(ext.component(Component::weekday), 5); // Thursday
    EXPECT_EQ(ext.adding(Component::day, 0), date);
    EXPECT_EQ(text(ext.adding(Component::month, 1)), "2026-04-05T15:30:00Z");
    // February has no 31st, so the day is cut back to the month's last one instead of running over
    // into March.
    EXPECT_EQ(text(at(2026, 1, 31).ext(utc(1)).adding(Component::month, 1)), "2026-02-28T00:00:00Z");
    // Only the hour changes; the 30 minutes stay.
    EXPECT_EQ(text(ext.setting(Component::hour, 9)), "2026-03-05T09:30:00Z");
    EXPECT_EQ(ext.setting(Component::month, 13), date); // impossible: the date itself

    EXPECT_TRUE(ext.isInSameDay(at(2026, 3, 5, 0, 0)));
    EXPECT_FALSE(ext.isInSameDay(at(2026, 3, 6)));
    EXPECT_TRUE(ext.isSame(at(2026, 3, 2), Component::weekOfYear));
    EXPECT_FALSE(ext.isSame(at(2026, 3, 1), Component::weekOfYear)); // Sunday before, weeks start Monday
    EXPECT_TRUE(ext.isSame(at(2026, 3, 1), QList<Component> { Component::year, Component::month }));
    // All listed components must agree: the year does here, but the month does not.
    EXPECT_FALSE(ext.isSame(at(2026, 4, 5), QList<Component> { Component::year, Component::month }));
    // With nothing to compare, any two dates count as the same.
    EXPECT_TRUE(ext.isSame(at(1990, 7, 7), QList<Component> {}));

    const Date now = Date::now();
    EXPECT_TRUE(now.ext(utc(1)).isToday());
    // UTC has no clock changes, so 86400 seconds later is always the next calendar day.
    EXPECT_TRUE(Date { now.timeIntervalSinceReferenceDate + 86400 }.ext(utc(1)).isTomorrow());
    EXPECT_TRUE(Date { now.timeIntervalSinceReferenceDate - 86400 }.ext(utc(1)).isYesterday());
    EXPECT_FALSE(now.ext(utc(1)).isTomorrow());
}

TEST(Calendar, OrderedWeekdaySymbolsStartWithTheFirstWeekday)
{
    EXPECT_EQ(utc(1).orderedShortWeekdaySymbols(), QStringList({ "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" }));
    EXPECT_EQ(utc(2).orderedShortWeekdaySymbols(), QStringList({ "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" }));
    EXPECT_EQ(utc(7).orderedShortWeekdaySymbols().first(), "Sat");
}

TEST(Calendar, DatesInIntervalMatchingComponents)
{
    // Wednesday 4 March 2026 to the next Wednesday; Mondays at 09:00.
    DateComponents mondayNine;
    // Fields left unset do not restrict the match; weekday 2 is Monday.
    mondayNine.weekday = 2;
    mondayNine.hour = 9;
    const DateInterval week { at(2026, 3, 4), at(2026, 3, 11) };
    QStringList found;
    for (Date date : utc(1).dates(week, mondayNine)) {
        found.append(text(date));
    }
    EXPECT_EQ(found, QStringList({ "2026-03-04T00:00:00Z", "2026-03-09T09:00:00Z" }));

    // A match equal to the end is left out; the start is always first, matching or not.
    EXPECT_EQ(utc(1).dates({ at(2026, 3, 4), at(2026, 3, 9, 9) }, mondayNine).size(), 1);
    DateComponents halfPast;
    halfPast.minute = 30;
    // The start is itself a match at 10:30 and is listed once, not twice.
    EXPECT_EQ(utc(1).dates({ at(2026, 3, 4, 10, 30), at(2026, 3, 4, 13) }, halfPast).size(), 3); // start, 11:30, 12:30
}
