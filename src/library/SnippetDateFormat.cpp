/*
 * Writes a moment as a time or a date by comparing calendar days in one zone, not elapsed hours:
 * seen at 00:10, a snippet made at 23:50 already shows its date.
 */
#include "library/SnippetDateFormat.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <memory>

namespace brindlet {

SnippetDateFormat::SnippetDateFormat(const QLocale& locale, const QTimeZone& zone)
    : m_locale(locale)
    , m_zone(zone)
    , m_dateFormat(abbreviatedDateFormat(locale))
{
}

const SnippetDateFormat& SnippetDateFormat::current()
{
    // Main thread only, as painting is.
    static std::unique_ptr<SnippetDateFormat> format;
    static QElapsedTimer age;
    // A changed default locale renews the format at once, a changed system zone after at most a
    // second. Renewal destroys the old object, so a returned reference should not be kept past the
    // next call.
    if (!format || !age.isValid() || age.hasExpired(1000) || format->m_locale != QLocale()) {
        format = std::make_unique<SnippetDateFormat>(QLocale(), QTimeZone::systemTimeZone());
        age.start();
    }
    return *format;
}

QString SnippetDateFormat::abbreviatedDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // For example, "dddd, MMMM d, yyyy" loses "dddd, " here and becomes "MMM d, yyyy" below.
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

QDateTime SnippetDateFormat::inZone(const QDateTime& moment) const
{
    // A zone the system could not name falls back to the C library's local time.
    return m_zone.isValid() ? moment.toTimeZone(m_zone) : moment.toLocalTime();
}

QString SnippetDateFormat::text(const std::optional<QDateTime>& createdAt, const QDateTime& now) const
{
    const QDateTime today = inZone(now);
    const QDateTime local = createdAt ? inZone(*createdAt) : today;
    if (local.date() == today.date()) {
        return m_locale.toString(local.time(), QLocale::ShortFormat);
    }
    return m_locale.toString(local.date(), m_dateFormat);
}

} // namespace brindlet
