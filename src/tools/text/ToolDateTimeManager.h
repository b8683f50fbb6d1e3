#pragma once

#include "foundation/Debouncer.h"

#include <QObject>
#include <QString>

#include <optional>

namespace brindlet {

// The Date Time tool's model: one moment (`date`, seconds since 1970-01-01 00:00:00 UTC), the
// Unix timestamp text the user types, the picker style and the custom date pattern, and the
// forms of the moment the page shows. One shared instance for the life of the process; nothing
// is stored.
//
// The date picker and the timestamp field are kept in step through the page's focus: while the
// timestamp field has the focus, its text moves the date and is never rewritten; otherwise the
// text follows the date as whole seconds.
//
// Formats and calendar components come from ICU in the given locale and time zone (the system's
// when empty). Moments outside the years 1 to 9999 (UTC) are not accepted.
class ToolDateTimeManager final : public QObject {
    Q_OBJECT
public:
    enum class FocusElement { none, datePicker, timestampTextField };
    enum class DatePickerStyle { compact, graphical };

    // The components of the date, in the calendar of the locale and the time zone.
    struct Components {
        std::optional<int> year;
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> hour;
        std::optional<int> minute;
        std::optional<int> second;
        std::optional<int> weekday; // 1 is Sunday in the Gregorian calendar
        std::optional<int> weekOfYear;
        std::optional<int> weekOfMonth;
        bool isLeapYear = false;
    };

    static constexpr double patternDelay = 0.5;
    static constexpr auto defaultDateFormat = "dd MMM yyyy";
    // 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z
    static constexpr double earliest = -62135596800.0;
    static constexpr double latest = 253402300799.0;

    static ToolDateTimeManager& shared();

    // `locale` and `timeZone` are ICU ids ("en_US", "Europe/Berlin"); empty for the system's.
    explicit ToolDateTimeManager(const QString& locale = {}, const QString& timeZone = {}, QObject* parent = nullptr);

    double date() const { return m_date; }
    // A moment from the date picker (refused outside the supported range).
    void setDate(double seconds);
    const QString& timestamp() const { return m_timestamp; }
    // The text of the timestamp field.
    void setTimestamp(const QString& text);
    FocusElement focus() const { return m_focus; }
    void setFocus(FocusElement focus) { m_focus = focus; }
    DatePickerStyle datePickerStyle() const { return m_style; }
    void setDatePickerStyle(DatePickerStyle style);
    const QString& dateFormat() const { return m_dateFormat; }
    // The custom pattern as typed; the formatter takes it 0.5 s after the last change.
    void setDateFormat(const QString& pattern);
    // The pattern the custom formatter uses now.
    const QString& formatterPattern() const { return m_formatterPattern; }
    // Hands the formatter the current pattern 0.5 s from now (the page does so when shown).
    void schedulePatternUpdate();

    const QString& timeZone() const { return m_timeZone; }

    // "2024-01-15T09:30:00Z": UTC, whole seconds.
    QString iso8601() const;
    // Full date and long time of the locale ("Monday, January 15, 2024 at 10:30:00 AM GMT+1").
    QString complete() const;
    // Medium date and short time ("Jan 15, 2024, 10:30 AM").
    QString shortText() const;
    // The date in the formatter's pattern (empty when ICU makes nothing of it).
    QString custom() const;
    Components components() const;

    static QString title(DatePickerStyle style);
    // "%.0f" of the seconds.
    static QString timestampText(double seconds);
    // The whole text as one number in the C locale (sign, digits, fraction, exponent); nothing
    // for an empty text, leading white space, anything left over, infinity, not-a-number or a
    // moment outside the supported range.
    static std::optional<double> readTimestamp(const QString& text);
    static bool isLeapYear(int year);

signals:
    void dateChanged();
    void timestampChanged();
    void datePickerStyleChanged();
    void dateFormatChanged();
    void formatterChanged();

private:
    QString format(int dateStyle, int timeStyle, const QString& pattern) const;

    QString m_locale;
    QString m_timeZone;
    double m_date = 0;
    QString m_timestamp;
    FocusElement m_focus = FocusElement::none;
    DatePickerStyle m_style = DatePickerStyle::compact;
    QString m_dateFormat;
    QString m_formatterPattern;
    plimsworth::Debouncer m_patternDebouncer { patternDelay };
};

} // namespace brindlet
