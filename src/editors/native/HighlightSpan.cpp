/*
 * Converts highlighted HTML back into scoped ranges of the plain text it was made from. It walks
 * the markup and the text side by side, keeping a stack of open span elements, and checks that
 * each decoded character equals the one in the text. Any mismatch or unexpected markup gives an
 * empty list, so ranges are never returned for a different text.
 */
#include "editors/native/HighlightSpan.h"

namespace gallimont {

namespace {

// The character an entity stands for; the highlighter writes only these five.
QChar entity(QStringView name)
{
    if (name == u"amp") {
        return QLatin1Char('&');
    }
    if (name == u"lt") {
        return QLatin1Char('<');
    }
    if (name == u"gt") {
        return QLatin1Char('>');
    }
    if (name == u"quot") {
        return QLatin1Char('"');
    }
    if (name == u"#x27" || name == u"#39" || name == u"apos") {
        return QLatin1Char('\'');
    }
    // The null character marks an unknown entity, which makes the caller give up.
    return QChar();
}

} // namespace

// Positions and lengths count UTF-16 units of `text`, as QString does. An empty result can also
// mean that nothing lay inside a span.
QList<HighlightSpan> spansFromHighlightHtml(const QString& html, const QString& text)
{
    QList<HighlightSpan> spans;
    QList<QString> scopes; // the scope at each open element, innermost last
    qsizetype position = 0; // in `text`
    // Text outside a span is not recorded. A run that continues the last one in the same scope
    // extends it, so "a&lt;b" inside one element arrives as three runs but gives one span of
    // length 3.
    const auto addRun = [&](qsizetype start, qsizetype end) {
        if (scopes.isEmpty() || end <= start) {
            return;
        }
        const QString& scope = scopes.constLast();
        if (!spans.isEmpty() && spans.constLast().end() == start && spans.constLast().scope == scope) {
            spans.last().length += end - start;
        } else {
            spans.append(HighlightSpan { start, end - start, scope });
        }
    };
    const qsizetype size = html.size();
    qsizetype index = 0;
    while (index < size) {
        const QChar character = html.at(index);
        if (character == QLatin1Char('<')) {
            const qsizetype close = html.indexOf(QLatin1Char('>'), index);
            if (close < 0) {
                return {};
            }
            const QStringView tag = QStringView(html).mid(index + 1, close - index - 1);
            if (tag == u"/span") {
                if (scopes.isEmpty()) {
                    return {};
                }
                scopes.removeLast();
            } else if (tag.startsWith(u"span")) {
                const qsizetype quote = tag.indexOf(QLatin1String("class=\""));
                QString classes;
                if (quote >= 0) {
                    // Skips the seven characters of the attribute name, equals sign and opening
                    // quote.
                    const qsizetype from = quote + 7;
                    const qsizetype to = tag.indexOf(QLatin1Char('"'), from);
                    if (to < 0) {
                        return {};
                    }
                    classes
                        = tag.mid(from, to - from).toString().simplified().replace(QLatin1Char(' '), QLatin1Char('.'));
                }
                // Each entry holds the full path: classes of one element are joined by dots,
                // nested elements by spaces. An element "b c" inside "a" gets "a b.c".
                scopes.append(scopes.isEmpty() ? classes : scopes.constLast() + QLatin1Char(' ') + classes);
            } else {
                return {};
            }
            index = close + 1;
            continue;
        }
        if (character == QLatin1Char('&')) {
            const qsizetype semicolon = html.indexOf(QLatin1Char(';'), index);
            const QChar decoded
                = semicolon < 0 ? QChar() : entity(QStringView(html).mid(index + 1, semicolon - index - 1));
            if (decoded.isNull() || position >= text.size() || text.at(position) != decoded) {
                return {};
            }
            addRun(position, position + 1);
            ++position;
            index = semicolon + 1;
            continue;
        }
        // A stretch of plain characters up to the next tag or entity.
        qsizetype end = index;
        while (end < size && html.at(end) != QLatin1Char('<') && html.at(end) != QLatin1Char('&')) {
            ++end;
        }
        const qsizetype count = end - index;
        // The length is checked first, so the comparison stays within `text`.
        if (position + count > text.size()
            || QStringView(html).mid(index, count) != QStringView(text).mid(position, count)) {
            return {};
        }
        addRun(position, position + count);
        position += count;
        index = end;
    }
    // Text left over or an element still open means the markup was cut short, so the spans
    // gathered so far are discarded.
    if (position != text.size() || !scopes.isEmpty()) {
        return {};
    }
    return spans;
}

} // namespace gallimont
