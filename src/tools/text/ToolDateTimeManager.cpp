/*
 * Holds one moment as seconds and derives the other forms from it on request. After construction,
 * setDate and setTimestamp are the two ways in; m_focus decides which side leads, so that the text
 * and the number do not keep rewriting each other. The ICU forms open a formatter or calendar for
 * each call and close it again, so they follow m_date with no cache to refresh. A custom pattern
 * passes through the debouncer from m_dateFormat to m_formatterPattern before custom uses it.
 */
#include "tools/text/ToolDateTimeManager.h"

#include "foundation/NumberFormatting.h"

#include <QDateTime>
#include <QTimeZone>

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace brindlet {

namespace {

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Points into the string's own zero-terminated buffer, so the text must stay alive and unchanged
// while ICU reads it.
const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

struct CalendarDeleter {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
struct FormatDeleter {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

} // namespace

ToolDateTimeManager& ToolDateTimeManager::shared()
{
    static auto* instance = new ToolDateTimeManager;
    return *instance;
}

ToolDateTimeManager::ToolDateTimeManager(const QString& locale, const QString& timeZone, QObject* parent)
    : QObject(parent)
    , m_locale(locale)
    , m_timeZone(timeZone)
    , m_date(now())
    , m_timestamp(timestampText(now()))
    , m_dateFormat(QString::fromLatin1(defaultDateFormat))
    , m_formatterPattern(QString::fromLatin1(defaultDateFormat))
{
}

void ToolDateTimeManager::setDate(double seconds)
{
    // The finite test is needed because not-a-number makes all three comparisons false and would
    // pass the range check. The equality test ends the round when a picker reports the moment it
    // was just given.
    if (!std::isfinite(seconds) || seconds < earliest || seconds > latest || seconds == m_date) {
        return;
    }
    m_date = seconds;
    emit dateChanged();
    if (m_focus != FocusElement::timestampTextField) {
        const QString text = timestampText(m_date);
        if (text != m_timestamp) {
            m_timestamp = text;
            emit timestampChanged();
        }
    }
}

void ToolDateTimeManager::setTimestamp(const QString& text)
{
    if (text == m_timestamp) {
        return;
    }
    m_timestamp = text;
    emit timestampChanged();
    const std::optional<double> seconds = readTimestamp(text);
    // The text is kept even when it is no usable number; the date then stays at its last value. A
    // usable one is stored directly, as readTimestamp has checked the range, and typing 1e9 leaves
    // the field as typed instead of turning it into 1000000000.
    if (seconds && m_focus == FocusElement::timestampTextField && *seconds != m_date) {
        m_date = *seconds;
        emit dateChanged();
    }
}

void ToolDateTimeManager::setDatePickerStyle(DatePickerStyle style)
{
    if (style == m_style) {
        return;
    }
    m_style = style;
    emit datePickerStyleChanged();
}

void ToolDateTimeManager::setDateFormat(const QString& pattern)
{
    if (pattern == m_dateFormat) {
        return;
    }
    m_dateFormat = pattern;
    emit dateFormatChanged();
    schedulePatternUpdate();
}

void ToolDateTimeManager::schedulePatternUpdate()
{
    m_patternDebouncer.schedule([this] {
        // Compared when the wait ends, so a pattern changed and changed back within the delay
        // emits nothing.
        if (m_formatterPattern != m_dateFormat) {
            m_formatterPattern = m_dateFormat;
            emit formatterChanged();
        }
    });
}

QString ToolDateTimeManager::iso8601() const
{
    // Rounds down so that moments before 1970 stay in their own second: -0.5 becomes -1, shown as
    // 1969-12-31T23:59:59Z, where cutting the fraction off would give 1970-01-01T00:00:00Z.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(qint64(std::floor(m_date)), QTimeZone::utc());
    return moment.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString ToolDateTimeManager::format(int dateStyle, int timeStyle, const QString& pattern) const
{
    const QByteArray locale = m_locale.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style before the date style. A null pattern leaves the form to the
    // styles; custom passes UDAT_PATTERN for both to have its pattern used.
    std::unique_ptr<UDateFormat, FormatDeleter> formatter(udat_open(UDateFormatStyle(timeStyle),
        UDateFormatStyle(dateStyle), m_locale.isEmpty() ? nullptr : locale.constData(),
        m_timeZone.isEmpty() ? nullptr : utf16(m_timeZone), m_timeZone.isEmpty() ? 0 : int32_t(m_timeZone.size()),
        pattern.isNull() ? nullptr : utf16(pattern), pattern.isNull() ? 0 : int32_t(pattern.size()), &status));
    if (U_FAILURE(status) || !formatter) {
        return QString();
    }
    const UDate moment = m_date * 1000.0;
    UChar buffer[256];
    status = U_ZERO_ERROR;
    int32_t length = udat_format(formatter.get(), moment, buffer, 256, nullptr, &status);
    // ICU then returns the length it needs. A text of 300 units gets a string of 300, and the
    // capacity of 301 counts in the terminator that QString keeps behind its data.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        QString text(length, Qt::Uninitialized);
        status = U_ZERO_ERROR;
        udat_format(formatter.get(), moment, reinterpret_cast<UChar*>(text.data()), length + 1, nullptr, &status);
        return U_SUCCESS(status) ? text : QString();
    }
    return U_SUCCESS(status) ? QString(reinterpret_cast<const QChar*>(buffer), length) : QString();
}

QString ToolDateTimeManager::complete() const
{
    return format(UDAT_FULL, UDAT_LONG, QString());
}

QString ToolDateTimeManager::shortText() const
{
    return format(UDAT_MEDIUM, UDAT_SHORT, QString());
}

QString ToolDateTimeManager::custom() const
{
    if (m_formatterPattern.isEmpty()) {
        return QString();
    }
    return format(UDAT_PATTERN, UDAT_PATTERN, m_formatterPattern);
}

ToolDateTimeManager::Components ToolDateTimeManager::components() const
{
    Components components;
    const QByteArray locale = m_locale.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCalendar, CalendarDeleter> calendar(ucal_open(m_timeZone.isEmpty() ? nullptr : utf16(m_timeZone),
        m_timeZone.isEmpty() ? 0 : int32_t(m_timeZone.size()), m_locale.isEmpty() ? nullptr : locale.constData(),
        UCAL_DEFAULT, &status));
    if (U_FAILURE(status) || !calendar) {
        return components;
    }
    ucal_setMillis(calendar.get(), m_date * 1000.0, &status);
    // ICU calls do nothing once their status holds a failure, so each field gets its own and a
    // failed one does not empty the others.
    const auto field = [&](UCalendarDateFields which, int offset = 0) -> std::optional<int> {
        UErrorCode fieldStatus = U_ZERO_ERROR;
        const int32_t value = ucal_get(calendar.get(), which, &fieldStatus);
        return U_SUCCESS(fieldStatus) ? std::optional<int>(value + offset) : std::nullopt;
    };
    if (U_FAILURE(status)) {
        return components;
    }
    components.year = field(UCAL_YEAR);
    // ICU counts months from 0, so January comes as 0 and is stored as 1.
    components.month = field(UCAL_MONTH, 1);
    components.day = field(UCAL_DATE);
    components.hour = field(UCAL_HOUR_OF_DAY);
    components.minute = field(UCAL_MINUTE);
    components.second = field(UCAL_SECOND);
    components.weekday = field(UCAL_DAY_OF_WEEK);
    components.weekOfYear = field(UCAL_WEEK_OF_YEAR);
    components.weekOfMonth = field(UCAL_WEEK_OF_MONTH);
    components.isLeapYear = components.year && isLeapYear(*components.year);
    return components;
}

QString ToolDateTimeManager::title(DatePickerStyle style)
{
    return style == DatePickerStyle::compact ? QStringLiteral("Compact") : QStringLiteral("Graphical");
}

QString ToolDateTimeManager::timestampText(double seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
    return QString::fromLatin1(buffer);
}

std::optional<double> ToolDateTimeManager::readTimestamp(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace()) {
        return std::nullopt;
    }
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, posix);
    // For "12abc" the parse stops after 2 of 5 bytes, so the text is refused rather than read as
    // 12.
    if (end == bytes.constData() || end != bytes.constData() + bytes.size()) {
        return std::nullopt; // no number, or something left over
    }
    // strtod_l also accepts "inf" and "nan", and turns 1e400 into infinity.
    if (!std::isfinite(value) || value < earliest || value > latest) {
        return std::nullopt;
    }
    return value;
}

bool ToolDateTimeManager::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace brindlet
