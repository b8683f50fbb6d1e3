#include "foundation/JavaScriptLiteral.h"

namespace plimsworth {

namespace {

// How a unit is written: as itself, as a two-unit escape ("\n"), or as a six-unit \u escape.
enum class Escape { none, shortForm, unicode };

Escape escapeOf(const char16_t* units, qsizetype size, qsizetype i)
{
    const char16_t unit = units[i];
    switch (unit) {
    case u'"':
    case u'\\':
    case u'\n':
    case u'\r':
    case u'\t':
        return Escape::shortForm;
    case u'<':
    case u'>':
    case u'&':
    case 0x2028:
    case 0x2029:
        return Escape::unicode;
    default:
        break;
    }
    if (unit < 0x20 || unit == 0x7F) {
        return Escape::unicode;
    }
    if (QChar::isHighSurrogate(unit)) {
        return i + 1 < size && QChar::isLowSurrogate(units[i + 1]) ? Escape::none : Escape::unicode;
    }
    if (QChar::isLowSurrogate(unit)) {
        // Kept only as the second half of a pair, which the high half lets through.
        return i > 0 && QChar::isHighSurrogate(units[i - 1]) ? Escape::none : Escape::unicode;
    }
    return Escape::none;
}

char16_t shortEscape(char16_t unit)
{
    switch (unit) {
    case u'\n':
        return u'n';
    case u'\r':
        return u'r';
    case u'\t':
        return u't';
    default:
        return unit; // the quote and the backslash stand for themselves
    }
}

} // namespace

QString javaScriptStringLiteral(const QString& text)
{
    // Two passes over the text: the length first, then every unit written in place. Texts of
    // megabytes go to the editor pages this way, so no unit is appended one at a time.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype length = 2;
    for (qsizetype i = 0; i < size; ++i) {
        switch (escapeOf(units, size, i)) {
        case Escape::none:
            length += 1;
            break;
        case Escape::shortForm:
            length += 2;
            break;
        case Escape::unicode:
            length += 6;
            break;
        }
    }
    QString out(length, Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    static const char hex[] = "0123456789abcdef";
    *at++ = u'"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        switch (escapeOf(units, size, i)) {
        case Escape::none:
            *at++ = unit;
            break;
        case Escape::shortForm:
            *at++ = u'\\';
            *at++ = shortEscape(unit);
            break;
        case Escape::unicode:
            *at++ = u'\\';
            *at++ = u'u';
            for (int shift = 12; shift >= 0; shift -= 4) {
                *at++ = char16_t(hex[(unit >> shift) & 0xF]);
            }
            break;
        }
    }
    *at = u'"';
    return out;
}

} // namespace plimsworth
