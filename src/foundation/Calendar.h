#pragma once

// Calendar arithmetic with an explicit calendar: a Gregorian calendar with its own time zone,
// locale and first weekday (nothing here reads the current time zone or locale by itself).
//
//   Calendar calendar(QStringLiteral("UTC"), QStringLiteral("en_US"), 2);   // weeks start Monday
//   Date date = Date::fromDateTime(QDateTime(...));                          // seconds since 2001
//   Date::Ext ext = date.ext(calendar);
//   ext.startOfWeek();  ext.endOfMonth();  ext.numberOfDaysInMonth();  ext.isTomorrow();
//   calendar.orderedShortWeekdaySymbols();    // "Mon" ... "Sun"
//   calendar.dates(DateInterval{from, to}, DateComponents{.hour = 9, .weekday = 2});
//
// Period ends are exclusive: the end of a day is midnight at the start of the next one. Where a
// date cannot be computed the members answer Date::distantPast() (adding and setting answer
// the date they started from); counts answer 0. Nothing throws.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <memory>
#include <optional>

namespace plimsworth {

class Calendar;

// A point in time: seconds since 2001-01-01 00:00:00 UTC.
struct Date {
    double timeIntervalSinceReferenceDate = 0;

    class Ext;

    static Date distantPast(); // 1 January of year 1 (Julian calendar), 00:00 UTC
    static Date now();
    static Date fromDateTime(const QDateTime& dateTime);
    QDateTime toDateTime() const; // in UTC

    Ext ext(const Calendar& calendar) const;

    auto operator<=>(const Date&) const = default;
};

struct DateInterval {
    Date start;
    Date end;
};

// Fields to match; absent ones match anything. Month 1-12, weekday 1 (Sunday) to 7.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;
};

class Calendar {
public:
    enum class Component {
        era,
        year,
        month,
        day,
        hour,
        minute,
        second,
        weekday, // 1 = Sunday
        weekdayOrdinal,
        weekOfMonth,
        weekOfYear,
        yearForWeekOfYear,
        quarter,
    };

    // `timeZone` an IANA id ("UTC", "Europe/Berlin"; unknown ids give UTC), `locale` an ICU
    // locale id, `firstWeekday` 1 (Sunday) to 7.
    Calendar(const QString& timeZone, const QString& locale, int firstWeekday);
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    int firstWeekday() const { return m_firstWeekday; }
    const QString& locale() const { return m_locale; }

    // The short weekday names, weekday 1 first.
    QStringList shortWeekdaySymbols() const;
    // The same names starting with the first weekday.
    QStringList orderedShortWeekdaySymbols() const;
    // The interval's start, then every date after it and before its end matching `components`.
    QList<Date> dates(const DateInterval& interval, const DateComponents& components) const;

    // The interval of the period (day, week of month or year, month, year, hour, minute,
    // second) that contains `date`; none for other components.
    std::optional<DateInterval> dateInterval(Component component, Date date) const;
    Date startOfDay(Date date) const;
    int component(Component component, Date date) const;
    std::optional<Date> adding(Component component, int value, Date date) const;
    std::optional<Date> setting(Component component, int value, Date date) const;
    // Whole units of `component` (day or week of year) from `from` to `to`.
    std::optional<int> difference(Component component, Date from, Date to) const;
    bool isSame(Date a, Date b, Component granularity) const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_timeZone;
    QString m_locale;
    int m_firstWeekday;
};

class Date::Ext {
public:
    Ext(Date host, Calendar calendar)
        : host(host)
        , m_calendar(std::move(calendar))
    {
    }

    Date host;
    const Calendar& calendar() const { return m_calendar; }

    Date startOfDay() const;
    Date endOfDay() const;
    Date startOfWeek() const;
    Date endOfWeek() const;
    Date startOfMonth() const;
    Date endOfMonth() const;
    Date startOfYear() const;
    Date endOfYear() const;

    Date nextDay() const;
    bool isToday() const;
    bool isTomorrow() const;
    bool isYesterday() const;

    int numberOfDaysInMonth() const;
    QList<Date> daysOfMonth() const;
    QList<Date> daysOfWeek() const;
    int numberOfWeeksInYear() const;

    int component(Calendar::Component component) const;
    Date adding(Calendar::Component component, int value) const;
    Date setting(Calendar::Component component, int value) const;
    bool isInSameDay(Date other) const;
    bool isSame(Date other, Calendar::Component granularity) const;
    bool isSame(Date other, const QList<Calendar::Component>& granularities) const;

private:
    Date bound(Calendar::Component component, bool end) const;

    Calendar m_calendar;
};

} // namespace plimsworth
