#include "foundation/JavaScriptLiteral.h"

namespace plimsworth {

namespace {

void appendUnicodeEscape(QString& out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += QLatin1Char(hex[(unit >> shift) & 0xF]);
    }
}

} // namespace

QString javaScriptStringLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += QLatin1Char('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        case u'\t':
            out += QLatin1String("\\t");
            continue;
        case u'<':
        case u'>':
        case u'&':
        case 0x2028:
        case 0x2029:
            appendUnicodeEscape(out, unit);
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            appendUnicodeEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(unit)) {
            appendUnicodeEscape(out, unit);
        } else {
            out += QChar(unit);
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace plimsworth
