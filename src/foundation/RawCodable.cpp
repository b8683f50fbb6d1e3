/*
 * Turns dates into decimal text and back, counting seconds from the reference date. Unreadable
 * text becomes 0 seconds, so reading always yields a date.
 */
#include "foundation/RawCodable.h"

#include <charconv>

namespace plimsworth::detail {

QString RawText<QDateTime>::rawValue(const QDateTime& value)
{
    const double seconds = Json::secondsSinceReferenceDate(value);
    // Fixed notation can need over 300 characters for a very large or very small double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A whole number comes out without a point: 5 is written "5" and becomes "5.0".
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

std::optional<QDateTime> RawText<QDateTime>::fromRawValue(const QString& text)
{
    // The whole text must be a number in the C locale: no white space, nothing after it.
    const QByteArray latin = text.toLatin1();
    // from_chars refuses a leading plus, so one is skipped: "+5" reads as 5, while "+-5" stays
    // invalid.
    const bool plus = latin.size() > 1 && latin[0] == '+' && latin[1] != '+' && latin[1] != '-';
    const char* begin = latin.constData() + (plus ? 1 : 0);
    const char* end = latin.constData() + latin.size();
    double seconds = 0;
    const auto result = std::from_chars(begin, end, seconds);
    if (begin == end || result.ec != std::errc() || result.ptr != end || !Json::isDateInRange(seconds)) {
        seconds = 0;
    }
    return Json::dateFromSecondsSinceReferenceDate(seconds);
}

} // namespace plimsworth::detail
