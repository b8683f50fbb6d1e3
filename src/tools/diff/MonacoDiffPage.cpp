/*
 * Produces the HTML of the visual diff page by filling a template with two texts, a theme and a
 * layout flag. html() first escapes the texts for the JavaScript template literals they land in,
 * then substituted() copies the template and puts the values in place of the marked tokens.
 * Loading the template is a separate step whose failure is passed along as an empty optional, so
 * html() returns nothing in that case.
 */
#include "tools/diff/MonacoDiffPage.h"

#include "foundation/Resources.h"

#include <QFile>
#include <QStringDecoder>

namespace brindlet {

namespace Monaco {

const QList<DiffStyle>& allDiffStyles()
{
    static const QList<DiffStyle> styles { DiffStyle::inline_, DiffStyle::sideBySide };
    return styles;
}

QString rawValue(DiffStyle style)
{
    return style == DiffStyle::inline_ ? QStringLiteral("Inline") : QStringLiteral("Side By Side");
}

std::optional<DiffStyle> diffStyle(const QString& raw)
{
    for (DiffStyle style : allDiffStyles()) {
        if (rawValue(style) == raw) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace Monaco

namespace {

const QChar tokenMark(0x265E); // ♞

} // namespace

std::optional<QString> MonacoDiffPage::templateText(const QString& path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Decoding replaces malformed bytes instead of failing, so the error flag has to be asked for
    // to reject a template that is not UTF-8.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> MonacoDiffPage::templateText()
{
    return templateText(plimsworth::Resources::path(
        QStringLiteral("%1/%2").arg(QLatin1String(resourceFolder), QLatin1String(templateName))));
}

QString MonacoDiffPage::theme(std::optional<ColorScheme> colorScheme)
{
    // An empty optional never equals dark, so an unknown scheme gives the light theme.
    return colorScheme == ColorScheme::dark ? QStringLiteral("vs-dark") : QStringLiteral("vs-light");
}

QString MonacoDiffPage::renderSideBySide(Monaco::DiffStyle style)
{
    return style == Monaco::DiffStyle::sideBySide ? QStringLiteral("true") : QStringLiteral("false");
}

QString MonacoDiffPage::templateLiteralText(const QString& text)
{
    QString out;
    // Leaves room for some escapes without regrowing: a text of 1600 units reserves 1716.
    out.reserve(text.size() + text.size() / 16 + 16);
    const qsizetype size = text.size();
    // The characters between two that need an escape go in as one run: megabytes of plain text
    // are copied, not appended one character at a time.
    qsizetype plain = 0;
    // `plain` is the start of the text not yet copied. For "a`b" the call at index 1 copies "a",
    // adds the escaped backquote and moves `plain` to 2; the "b" is copied after the loop.
    const auto escape = [&](qsizetype at, QStringView with) {
        out += QStringView(text).sliced(plain, at - plain);
        out += with;
        plain = at + 1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\\':
            escape(i, u"\\\\");
            continue;
        case '`':
            escape(i, u"\\`");
            continue;
        case '$':
            // A dollar sign starts a placeholder only before an opening brace, so "$5" stays as it
            // is while "${x" gets a backslash in front.
            if (i + 1 < size && text.at(i + 1) == QLatin1Char('{')) {
                escape(i, u"\\$");
            }
            continue;
        case '<':
            // Keeps the HTML parser from finding "</script" or "<!--" inside the text, which could
            // end or alter the script element. JavaScript turns the escape back into "<".
            escape(i, u"\\u003C");
            continue;
        case '\r':
            escape(i, u"\\r");
            continue;
        case 0:
            escape(i, u"\\u0000");
            continue;
        default:
            break;
        }
        if (!QChar::isSurrogate(c)) {
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i; // a pair stays as it is
        } else {
            escape(i, QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')));
        }
    }
    out += QStringView(text).sliced(plain);
    return out;
}

QString MonacoDiffPage::substituted(const QString& pageTemplate, const QList<std::pair<QString, QString>>& values)
{
    QString out;
    out.reserve(pageTemplate.size());
    qsizetype position = 0;
    while (position < pageTemplate.size()) {
        const qsizetype open = pageTemplate.indexOf(tokenMark, position);
        if (open < 0) {
            break;
        }
        const qsizetype close = pageTemplate.indexOf(tokenMark, open + 1);
        // A mark without a partner ends the search, and the rest of the template is copied
        // unchanged after the loop.
        if (close < 0) {
            break;
        }
        const QStringView name = QStringView(pageTemplate).mid(open + 1, close - open - 1);
        const auto value = std::find_if(values.cbegin(), values.cend(),
            [&name](const std::pair<QString, QString>& entry) { return entry.first == name; });
        if (value == values.cend()) {
            // Not a token: keep the first mark and look again from the second.
            out += QStringView(pageTemplate).mid(position, close - position);
            // The second mark may open a real token. In "a♞b♞THEME♞" the name "b" is unknown, so
            // "a♞b" is copied and the search resumes at the second mark, which then opens THEME.
            position = close;
            continue;
        }
        out += QStringView(pageTemplate).mid(position, open - position);
        out += value->second;
        position = close + 1;
    }
    out += QStringView(pageTemplate).mid(position);
    return out;
}

std::optional<QString> MonacoDiffPage::html(const std::optional<QString>& pageTemplate, const QString& text1,
    const QString& text2, std::optional<ColorScheme> colorScheme, Monaco::DiffStyle style)
{
    if (!pageTemplate) {
        return std::nullopt;
    }
    // Only the two texts need escaping; the theme and the layout flag come from fixed words.
    return substituted(*pageTemplate,
        {
            { QStringLiteral("TEXT1"), templateLiteralText(text1) },
            { QStringLiteral("TEXT2"), templateLiteralText(text2) },
            { QStringLiteral("THEME"), theme(colorScheme) },
            { QStringLiteral("RENDER_SIDE_BY_SIDE"), renderSideBySide(style) },
        });
}

} // namespace brindlet
