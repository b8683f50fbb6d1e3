/*
 * Splits a version text at its dots and reads a piece as a whole or not at all, so "1.2b.3"
 * becomes 1.0.3.
 */
#include "foundation/AppVersion.h"

#include <QStringList>

#include <charconv>

namespace plimsworth {

namespace {

qint64 component(const QStringList& pieces, int index)
{
    if (index >= pieces.size()) {
        return 0;
    }
    const QByteArray text = pieces.at(index).toLatin1();
    // std::from_chars takes "-" but not "+", so the plus is stepped over here. "+-5" keeps its
    // plus and is read as 0 rather than -5.
    const bool plus = text.size() > 1 && text[0] == '+' && text[1] != '-';
    const char* begin = text.constData() + (plus ? 1 : 0);
    const char* end = text.constData() + text.size();
    qint64 value = 0;
    const auto result = std::from_chars(begin, end, value, 10);
    // A number too large for 64 bits gives 0 as well.
    if (result.ec != std::errc() || result.ptr != end) {
        return 0;
    }
    return value;
}

} // namespace

AppVersion::AppVersion(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    major = component(pieces, 0);
    minor = component(pieces, 1);
    patch = component(pieces, 2);
}

AppVersion::AppVersion(const char* text)
    : AppVersion(QString::fromUtf8(text))
{
}

AppVersion::AppVersion(char character)
    : AppVersion(QString(QLatin1Char(character)))
{
}

} // namespace plimsworth
