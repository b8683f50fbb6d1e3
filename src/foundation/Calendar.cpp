/*
 * Does calendar arithmetic through ICU on dates held as seconds since 2001. A Calendar method sets
 * the one ICU calendar in its handle to the date, reads or changes fields and turns the outcome
 * into a Date again; Date::Ext pairs a date with a calendar and puts a fallback in place of an
 * absent result. Since const methods move that ICU calendar too, a Calendar must not be used by
 * two threads at once, and a pointer from at() loses its date when another method runs.
 */
#include "foundation/Calendar.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <QTimeZone>

#include <cmath>

namespace plimsworth {

namespace {

constexpr double referenceDateMillis = 978307200000.0; // 2001-01-01 00:00:00 UTC since 1970
constexpr double distantPastSeconds = -63114076800.0; // 1 January 1, 00:00 UTC, in the Julian calendar

UDate millisOf(Date date)
{
    // ICU counts milliseconds since 1970: one day after the reference date, 86400 s, becomes
    // 978393600000.
    return date.timeIntervalSinceReferenceDate * 1000.0 + referenceDateMillis;
}

Date dateOf(UDate millis)
{
    return Date { (millis - referenceDateMillis) / 1000.0 };
}

std::optional<UCalendarDateFields> fieldOf(Calendar::Component component)
{
    switch (component) {
    case Calendar::Component::era:
        return UCAL_ERA;
    case Calendar::Component::year:
        return UCAL_YEAR;
    case Calendar::Component::month:
        return UCAL_MONTH;
    case Calendar::Component::day:
        return UCAL_DATE;
    case Calendar::Component::hour:
        return UCAL_HOUR_OF_DAY;
    case Calendar::Component::minute:
        return UCAL_MINUTE;
    case Calendar::Component::second:
        return UCAL_SECOND;
    case Calendar::Component::weekday:
        return UCAL_DAY_OF_WEEK;
    case Calendar::Component::weekdayOrdinal:
        return UCAL_DAY_OF_WEEK_IN_MONTH;
    case Calendar::Component::weekOfMonth:
        return UCAL_WEEK_OF_MONTH;
    case Calendar::Component::weekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case Calendar::Component::yearForWeekOfYear:
        return UCAL_YEAR_WOY;
    case Calendar::Component::quarter:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// ---- Date ----

Date Date::distantPast()
{
    return Date { distantPastSeconds };
}

Date Date::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

Date Date::fromDateTime(const QDateTime& dateTime)
{
    return dateOf(double(dateTime.toMSecsSinceEpoch()));
}

QDateTime Date::toDateTime() const
{
    // Rounding keeps a time that floating point puts just under a whole millisecond from losing
    // that millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(millisOf(*this))), Qt::UTC);
}

Date::Ext Date::ext(const Calendar& calendar) const
{
    return Ext(*this, calendar);
}

// ---- Calendar ----

struct Calendar::Handle {
    UCalendar* calendar = nullptr;
    ~Handle()
    {
        if (calendar) {
            ucal_close(calendar);
        }
    }
    // Every computation works on the one calendar object, set to the date first.
    UCalendar* at(Date date) const
    {
        UErrorCode status = U_ZERO_ERROR;
        ucal_setMillis(calendar, millisOf(date), &status);
        return calendar;
    }
};

// Weekdays count from 1 for Sunday to 7 for Saturday, as in ICU; a firstWeekday of 0 becomes 1 and
// 9 becomes 7.
Calendar::Calendar(const QString& timeZone, const QString& locale, int firstWeekday)
    : m_handle(std::make_unique<Handle>())
    , m_timeZone(timeZone)
    , m_locale(locale)
    , m_firstWeekday(std::clamp(firstWeekday, 1, 7))
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeId = locale.toUtf8();
    m_handle->calendar = ucal_open(reinterpret_cast<const UChar*>(timeZone.utf16()), int32_t(timeZone.size()),
        localeId.constData(), UCAL_GREGORIAN, &status);
    if (U_FAILURE(status) || !m_handle->calendar) {
        // ICU functions return at once when the status already holds an error, so it is reset
        // before the attempt with UTC. m_timeZone keeps the name that was asked for.
        status = U_ZERO_ERROR;
        m_handle->calendar = ucal_open(u"UTC", 3, localeId.constData(), UCAL_GREGORIAN, &status);
    }
    ucal_setAttribute(m_handle->calendar, UCAL_FIRST_DAY_OF_WEEK, m_firstWeekday);
    // dateInterval() depends on lenient mode: it sets days of 0 or below and expects them to fall
    // in the month before.
    ucal_setAttribute(m_handle->calendar, UCAL_LENIENT, 1);
}

Calendar::Calendar(const Calendar& other)
    : Calendar(other.m_timeZone, other.m_locale, other.m_firstWeekday)
{
}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        // The copy is finished before anything here changes, and after the swap it closes the old
        // ICU calendar when it goes out of scope.
        Calendar copy(other);
        std::swap(m_handle, copy.m_handle);
        m_timeZone = other.m_timeZone;
        m_locale = other.m_locale;
        m_firstWeekday = other.m_firstWeekday;
    }
    return *this;
}

Calendar::~Calendar() = default;

QStringList Calendar::shortWeekdaySymbols() const
{
    QStringList names;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeId = m_locale.toUtf8();
    UDateFormat* format = udat_open(UDAT_NONE, UDAT_SHORT, localeId.constData(), u"UTC", 3, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        return names;
    }
    // ICU numbers these names from 1 for Sunday, so the list starts with Sunday whatever
    // m_firstWeekday is.
    for (int weekday = UCAL_SUNDAY; weekday <= UCAL_SATURDAY; ++weekday) {
        UChar buffer[64];
        status = U_ZERO_ERROR;
        const int32_t length = udat_getSymbols(format, UDAT_SHORT_WEEKDAYS, weekday, buffer, 64, &status);
        names.append(U_SUCCESS(status) ? QString::fromUtf16(buffer, std::min(length, 64)) : QString());
    }
    udat_close(format);
    return names;
}

QStringList Calendar::orderedShortWeekdaySymbols() const
{
    const QStringList names = shortWeekdaySymbols();
    const int first = m_firstWeekday - 1;
    if (names.size() != 7) {
        return names;
    }
    // With Monday first, m_firstWeekday is 2 and `first` is 1: Monday to Saturday come from the
    // first part, Sunday from the second.
    return names.mid(first) + names.mid(0, first);
}

std::optional<DateInterval> Calendar::dateInterval(Component component, Date date) const
{
    // Finds the unit around a date by reading its fields, setting the calendar to the unit's first
    // moment and adding one unit. The end is the start of the next unit and lies outside.
    UCalendar* cal = m_handle->at(date);
    UErrorCode status = U_ZERO_ERROR;
    const int year = ucal_get(cal, UCAL_YEAR, &status);
    const int month = ucal_get(cal, UCAL_MONTH, &status);
    const int day = ucal_get(cal, UCAL_DATE, &status);
    const int hour = ucal_get(cal, UCAL_HOUR_OF_DAY, &status);
    const int minute = ucal_get(cal, UCAL_MINUTE, &status);
    const int second = ucal_get(cal, UCAL_SECOND, &status);
    const int weekday = ucal_get(cal, UCAL_DAY_OF_WEEK, &status);
    const int era = ucal_get(cal, UCAL_ERA, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Clearing drops the time of day with its milliseconds. The era has to be set again, or a year
    // BC would be taken for the same year AD.
    ucal_clear(cal);
    ucal_set(cal, UCAL_ERA, era);
    UCalendarDateFields unit;
    switch (component) {
    case Component::year:
        ucal_setDate(cal, year, UCAL_JANUARY, 1, &status);
        unit = UCAL_YEAR;
        break;
    case Component::month:
        ucal_setDate(cal, year, month, 1, &status);
        unit = UCAL_MONTH;
        break;
    case Component::weekOfMonth:
    case Component::weekOfYear:
        // Steps back to the first day of the week. With Monday first (2), Wednesday 1 May has
        // weekday 4: (4 - 2 + 7) % 7 is 2, and day -1 of May is 29 April.
        ucal_setDate(cal, year, month, day - (weekday - m_firstWeekday + 7) % 7, &status);
        unit = UCAL_WEEK_OF_YEAR;
        break;
    case Component::day:
    case Component::weekday:
        ucal_setDate(cal, year, month, day, &status);
        unit = UCAL_DATE;
        break;
    case Component::hour:
        ucal_setDateTime(cal, year, month, day, hour, 0, 0, &status);
        unit = UCAL_HOUR_OF_DAY;
        break;
    case Component::minute:
        ucal_setDateTime(cal, year, month, day, hour, minute, 0, &status);
        unit = UCAL_MINUTE;
        break;
    case Component::second:
        ucal_setDateTime(cal, year, month, day, hour, minute, second, &status);
        unit = UCAL_SECOND;
        break;
    // Eras, quarters, weekday ordinals and week-numbering years have no interval; isSame()
    // compares them by number instead.
    default:
        return std::nullopt;
    }
    if (component == Component::hour || component == Component::minute || component == Component::second) {
        // Clock fields of a time that is not unique (a repeated hour) are read back from the
        // date itself, so the interval contains it.
        const double length = component == Component::hour ? 3600000.0
            : component == Component::minute               ? 60000.0
                                                           : 1000.0;
        const UDate millis = millisOf(date);
        // Floor, not truncation, keeps times before 1970 inside: for a second, -500 ms gives -1000
        // to 0.
        const UDate start = std::floor(millis / length) * length;
        return DateInterval { dateOf(start), dateOf(start + length) };
    }
    const UDate start = ucal_getMillis(cal, &status);
    // A calendar unit is added rather than a fixed length, as a day has 23 or 25 hours when the
    // clocks change and months differ in length.
    ucal_add(cal, unit, 1, &status);
    const UDate end = ucal_getMillis(cal, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return DateInterval { dateOf(start), dateOf(end) };
}

Date Calendar::startOfDay(Date date) const
{
    const auto interval = dateInterval(Component::day, date);
    return interval ? interval->start : date;
}

int Calendar::component(Component component, Date date) const
{
    UCalendar* cal = m_handle->at(date);
    UErrorCode status = U_ZERO_ERROR;
    if (component == Component::quarter) {
        // ICU months run from 0: May is 4, and 4 / 3 + 1 gives quarter 2.
        return ucal_get(cal, UCAL_MONTH, &status) / 3 + 1;
    }
    const auto field = fieldOf(component);
    const int value = ucal_get(cal, *field, &status);
    if (U_FAILURE(status)) {
        return 0;
    }
    return component == Component::month ? value + 1 : value;
}

std::optional<Date> Calendar::adding(Component component, int value, Date date) const
{
    // ucal_add() carries into larger fields and shortens the day where needed: 31 January plus one
    // month is the last day of February.
    UCalendar* cal = m_handle->at(date);
    UErrorCode status = U_ZERO_ERROR;
    switch (component) {
    case Component::weekday:
        ucal_add(cal, UCAL_DATE, value, &status);
        break;
    case Component::weekOfMonth:
    case Component::weekOfYear:
        ucal_add(cal, UCAL_WEEK_OF_YEAR, value, &status);
        break;
    case Component::quarter:
        ucal_add(cal, UCAL_MONTH, value * 3, &status);
        break;
    default:
        // The field is present here: quarter, the one component without a field, has its own case
        // above.
        ucal_add(cal, *fieldOf(component), value, &status);
    }
    const UDate millis = ucal_getMillis(cal, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return dateOf(millis);
}

std::optional<Date> Calendar::setting(Component component, int value, Date date) const
{
    const auto field = fieldOf(component);
    if (!field) {
        return std::nullopt;
    }
    UCalendar* cal = m_handle->at(date);
    UErrorCode status = U_ZERO_ERROR;
    // Strict mode makes ICU refuse an impossible value, such as day 31 in April, instead of moving
    // on to 1 May.
    ucal_setAttribute(cal, UCAL_LENIENT, 0);
    ucal_set(cal, *field, component == Component::month ? value - 1 : value);
    const UDate millis = ucal_getMillis(cal, &status);
    // The calendar is shared by the other methods, which expect lenient mode, so it is restored
    // before either return.
    ucal_setAttribute(cal, UCAL_LENIENT, 1);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return dateOf(millis);
}

std::optional<int> Calendar::difference(Component component, Date from, Date to) const
{
    UCalendar* cal = m_handle->at(from);
    UErrorCode status = U_ZERO_ERROR;
    const UCalendarDateFields field = component == Component::day ? UCAL_DATE : UCAL_WEEK_OF_YEAR;
    if (component != Component::day && component != Component::weekOfYear) {
        return std::nullopt;
    }
    // Counts completed units and drops the remainder: from Monday 12:00 to Tuesday 11:00 is 0
    // days. It goes negative when `to` lies a full unit or more before `from`.
    const int value = ucal_getFieldDifference(cal, millisOf(to), field, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return value;
}

bool Calendar::isSame(Date a, Date b, Component granularity) const
{
    if (granularity == Component::era) {
        return component(Component::era, a) == component(Component::era, b);
    }
    if (granularity == Component::quarter) {
        // The year is compared too, as the second quarter of two different years has the same
        // number.
        return isSame(a, b, Component::year) && component(Component::quarter, a) == component(Component::quarter, b);
    }
    const auto first = dateInterval(granularity, a);
    const auto second = dateInterval(granularity, b);
    if (first && second) {
        // Equal starts mean the same unit. Weekday has the interval of a day here, so two Mondays
        // a week apart are not the same.
        return first->start == second->start;
    }
    return component(granularity, a) == component(granularity, b) && isSame(a, b, Component::year);
}

QList<Date> Calendar::dates(const DateInterval& interval, const DateComponents& components) const
{
    // The start of the interval is listed first without being matched against `components`;
    // matches come after it in rising order.
    QList<Date> result { interval.start };
    // Clock fields not asked for are 0, or every value when a smaller one is asked for.
    const auto range = [](const std::optional<int>& value, bool smallerAsked, int count) {
        QList<int> values;
        if (value) {
            values.append(*value);
        } else if (smallerAsked) {
            for (int i = 0; i < count; ++i) {
                values.append(i);
            }
        } else {
            values.append(0);
        }
        return values;
    };
    // With just minute 30 given, the hours are 0 to 23 and the seconds 0, so a day yields 24
    // times; with just hour 9 it yields one, 09:00:00.
    const QList<int> hours = range(components.hour, components.minute || components.second, 24);
    const QList<int> minutes = range(components.minute, bool(components.second), 60);
    const QList<int> seconds = range(components.second, false, 60);

    for (Date day = startOfDay(interval.start); day < interval.end;) {
        UCalendar* cal = m_handle->at(day);
        UErrorCode status = U_ZERO_ERROR;
        const int year = ucal_get(cal, UCAL_YEAR, &status);
        const int month = ucal_get(cal, UCAL_MONTH, &status);
        const int dayOfMonth = ucal_get(cal, UCAL_DATE, &status);
        const int weekday = ucal_get(cal, UCAL_DAY_OF_WEEK, &status);
        if (U_FAILURE(status)) {
            break;
        }
        const bool dayMatches = (!components.year || *components.year == year)
            && (!components.month || *components.month == month + 1)
            && (!components.day || *components.day == dayOfMonth)
            && (!components.weekday || *components.weekday == weekday);
        if (dayMatches) {
            for (int hour : hours) {
                for (int minute : minutes) {
                    for (int second : seconds) {
                        ucal_setDateTime(cal, year, month, dayOfMonth, hour, minute, second, &status);
                        const Date candidate = dateOf(ucal_getMillis(cal, &status));
                        // Keeps the list strictly rising. A time in the hour skipped in spring is
                        // moved on, so 02:00 and 03:00 can give the same date, and the second is
                        // dropped.
                        if (U_FAILURE(status) || candidate <= interval.start
                            || (!result.isEmpty() && candidate <= result.last())) {
                            continue;
                        }
                        if (!(candidate < interval.end)) {
                            return result;
                        }
                        result.append(candidate);
                    }
                }
            }
        }
        const auto next = adding(Component::day, 1, day);
        // A step that fails or does not move forward ends the loop, which could otherwise run
        // forever.
        if (!next || !(day < *next)) {
            break;
        }
        // Where a clock change skips midnight, a day starts at 01:00 and adding a day keeps that
        // hour, so the start is looked up again.
        day = startOfDay(*next);
    }
    return result;
}

// ---- Date::Ext ----

Date Date::Ext::bound(Calendar::Component component, bool end) const
{
    // A failed lookup gives distantPast, not the host date. An end is the first moment after the
    // unit: endOfDay() is the start of the next day.
    const auto interval = m_calendar.dateInterval(component, host);
    if (!interval) {
        return Date::distantPast();
    }
    return end ? interval->end : interval->start;
}

Date Date::Ext::startOfDay() const
{
    return m_calendar.startOfDay(host);
}
Date Date::Ext::endOfDay() const
{
    return bound(Calendar::Component::day, true);
}
Date Date::Ext::startOfWeek() const
{
    return bound(Calendar::Component::weekOfMonth, false);
}
Date Date::Ext::endOfWeek() const
{
    return bound(Calendar::Component::weekOfMonth, true);
}
Date Date::Ext::startOfMonth() const
{
    return bound(Calendar::Component::month, false);
}
Date Date::Ext::endOfMonth() const
{
    return bound(Calendar::Component::month, true);
}
Date Date::Ext::startOfYear() const
{
    return bound(Calendar::Component::year, false);
}
Date Date::Ext::endOfYear() const
{
    return bound(Calendar::Component::year, true);
}

Date Date::Ext::nextDay() const
{
    return m_calendar.adding(Calendar::Component::day, 1, host).value_or(Date::distantPast());
}

bool Date::Ext::isToday() const
{
    return isInSameDay(Date::now());
}

bool Date::Ext::isTomorrow() const
{
    const auto tomorrow = m_calendar.adding(Calendar::Component::day, 1, Date::now());
    return tomorrow && isInSameDay(*tomorrow);
}

bool Date::Ext::isYesterday() const
{
    const auto yesterday = m_calendar.adding(Calendar::Component::day, -1, Date::now());
    return yesterday && isInSameDay(*yesterday);
}

int Date::Ext::numberOfDaysInMonth() const
{
    const auto month = m_calendar.dateInterval(Calendar::Component::month, host);
    // The interval ends at the start of the next month, so the difference is the full count, 31
    // for January; 0 marks a failure.
    return month ? m_calendar.difference(Calendar::Component::day, month->start, month->end).value_or(0) : 0;
}

QList<Date> Date::Ext::daysOfMonth() const
{
    QList<Date> days;
    const Date start = startOfMonth();
    for (int i = 0, count = numberOfDaysInMonth(); i < count; ++i) {
        // Days are counted from the month's start, not from the previous entry, so one failed step
        // does not affect those after it.
        days.append(m_calendar.adding(Calendar::Component::day, i, start).value_or(Date::distantPast()));
    }
    return days;
}

QList<Date> Date::Ext::daysOfWeek() const
{
    QList<Date> days;
    const Date start = startOfWeek();
    for (int i = 0; i < 7; ++i) {
        days.append(m_calendar.adding(Calendar::Component::day, i, start).value_or(Date::distantPast()));
    }
    return days;
}

int Date::Ext::numberOfWeeksInYear() const
{
    const auto year = m_calendar.dateInterval(Calendar::Component::year, host);
    // Counts whole weeks from 1 January to the next: 365 days are 52 weeks and one day, so 52.
    return year ? m_calendar.difference(Calendar::Component::weekOfYear, year->start, year->end).value_or(0) : 0;
}

int Date::Ext::component(Calendar::Component component) const
{
    return m_calendar.component(component, host);
}

Date Date::Ext::adding(Calendar::Component component, int value) const
{
    return m_calendar.adding(component, value, host).value_or(host);
}

Date Date::Ext::setting(Calendar::Component component, int value) const
{
    // A refused value, such as day 31 in April, gives the host date back unchanged.
    return m_calendar.setting(component, value, host).value_or(host);
}

bool Date::Ext::isInSameDay(Date other) const
{
    return m_calendar.isSame(host, other, Calendar::Component::day);
}

bool Date::Ext::isSame(Date other, Calendar::Component granularity) const
{
    return m_calendar.isSame(host, other, granularity);
}

bool Date::Ext::isSame(Date other, const QList<Calendar::Component>& granularities) const
{
    // Stops at the first granularity that differs; an empty list gives true.
    for (Calendar::Component granularity : granularities) {
        if (!isSame(other, granularity)) {
            return false;
        }
    }
    return true;
}

} // namespace plimsworth
