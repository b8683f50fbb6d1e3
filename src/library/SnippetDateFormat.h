#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace brindlet {

// The creation date of a snippet row as text: the short time when the date falls on today of
// the given time zone, else the abbreviated date ("Dec 16, 2026", "16. Dez. 2026").
//
// The locale's formats and the zone are taken once, when it is made: a row is drawn without
// reading the time-zone file or compiling a pattern. Rows share one made for the system zone,
// taken again when a second has gone by (current()).
class SnippetDateFormat {
public:
    SnippetDateFormat(const QLocale& locale, const QTimeZone& zone);

    // For the default locale and the system time zone, at most a second old.
    static const SnippetDateFormat& current();

    // `createdAt` in the zone (now when absent), compared with `now` in the zone.
    QString text(const std::optional<QDateTime>& createdAt, const QDateTime& now) const;

    // The locale's long date without the weekday and with the month's short name.
    static QString abbreviatedDateFormat(const QLocale& locale);

private:
    QDateTime inZone(const QDateTime& moment) const;

    QLocale m_locale;
    QTimeZone m_zone;
    QString m_dateFormat;
};

} // namespace brindlet
