#include "editing/Placeholder.h"

#include "foundation/CharacterSet.h"
#include "ui-kit/Appearance.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <QHashFunctions>

namespace brindlet {

using plimsworth::RegularExpression;
using plimsworth::TextRange;

const QString Placeholder::finderPattern = QStringLiteral(R"(\{\{\w+:\w+(\([^)]+\))?\}\})");
const QString Placeholder::parserPattern = QStringLiteral(R"(\{\{(\w+):(\w+)(\([^)]+\))?\}\})");

namespace {

// Counts the code points of text[0, utf16Offset); std::nullopt when the offset is outside the
// text or splits a surrogate pair.
std::optional<qsizetype> scalarOffset(const QString& text, qsizetype utf16Offset)
{
    if (utf16Offset < 0 || utf16Offset > text.size())
        return std::nullopt;
    if (utf16Offset > 0 && utf16Offset < text.size() && text[utf16Offset - 1].isHighSurrogate()
        && text[utf16Offset].isLowSurrogate())
        return std::nullopt;
    qsizetype count = 0;
    for (qsizetype i = 0; i < utf16Offset; ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

bool convertible(const QString& text, const TextRange& range)
{
    return range.isFound() && range.length >= 0 && scalarOffset(text, range.location)
        && scalarOffset(text, range.end());
}

} // namespace

const QList<Placeholder::Tag>& Placeholder::allTags()
{
    static const QList<Tag> tags { Tag::text, Tag::date, Tag::unknown };
    return tags;
}

QString Placeholder::rawValue(Tag tag)
{
    switch (tag) {
    case Tag::text:
        return QStringLiteral("text");
    case Tag::date:
        return QStringLiteral("date");
    case Tag::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

Placeholder::Tag Placeholder::tag(const QString& kind)
{
    for (Tag candidate : allTags()) {
        if (rawValue(candidate) == kind)
            return candidate;
    }
    return Tag::unknown;
}

QString Placeholder::Match::id() const
{
    return QStringLiteral("%1 %2..<%3").arg(string).arg(range.lowerBound).arg(range.upperBound);
}

std::optional<Placeholder::Match::Detail> Placeholder::parse(const QString& mark, QString* error)
{
    static QString compileError;
    static const std::optional<RegularExpression> parser = RegularExpression::compile(parserPattern, 0, &compileError);
    if (!parser) {
        if (error)
            *error = compileError;
        return std::nullopt;
    }
    const std::optional<plimsworth::TextMatch> match = parser->firstMatch(mark);
    if (!match || match->numberOfRanges() < 3)
        return std::nullopt;
    const TextRange name = match->range(1);
    const TextRange kind = match->range(2);
    if (!convertible(mark, name) || !convertible(mark, kind))
        return std::nullopt;
    return Match::Detail { mark.mid(name.location, name.length), tag(mark.mid(kind.location, kind.length)) };
}

namespace {

// Finds the marks of a text in one pass, as the finder pattern would (left to right, without
// overlap), with every character looked at a bounded number of times: a name or kind is read by
// the one "{{" before it, and a parameter list ends at the next ')' after its '(' (a list cannot
// hold one), which is looked up once for all marks rather than searched for from every "{{".
class MarkScanner {
public:
    explicit MarkScanner(QStringView text)
        : m_text(text)
        , m_words(plimsworth::CharacterSet::wordCharacters())
    {
    }

    // The next mark at or after `from`: the UTF-16 range of the whole mark, and the ranges of its
    // name and kind.
    struct Found {
        TextRange whole;
        TextRange name;
        TextRange kind;
    };
    std::optional<Found> next(qsizetype from)
    {
        const qsizetype n = m_text.size();
        for (qsizetype at = m_text.indexOf(u"{{", from); at >= 0; at = m_text.indexOf(u"{{", at + 1)) {
            const qsizetype nameEnd = wordEnd(at + 2);
            if (nameEnd == at + 2 || nameEnd >= n || m_text[nameEnd] != u':')
                continue;
            const qsizetype kindEnd = wordEnd(nameEnd + 1);
            if (kindEnd == nameEnd + 1)
                continue;
            qsizetype end = -1;
            if (kindEnd < n && m_text[kindEnd] == u'(') {
                const qsizetype close = closingParenthesis(kindEnd + 1);
                if (close > kindEnd + 1 && holdsClosingBraces(close + 1))
                    end = close + 3;
            }
            if (end < 0 && holdsClosingBraces(kindEnd))
                end = kindEnd + 2;
            if (end < 0)
                continue;
            return Found { TextRange { at, end - at }, TextRange { at + 2, nameEnd - at - 2 },
                TextRange { nameEnd + 1, kindEnd - nameEnd - 1 } };
        }
        return std::nullopt;
    }

private:
    // The end of the run of word characters (whole scalars) that starts at `at`.
    qsizetype wordEnd(qsizetype at) const
    {
        const qsizetype n = m_text.size();
        while (at < n) {
            const char16_t unit = m_text[at].unicode();
            if (QChar::isHighSurrogate(unit) && at + 1 < n && QChar::isLowSurrogate(m_text[at + 1].unicode())) {
                if (!m_words.contains(char32_t(QChar::surrogateToUcs4(unit, m_text[at + 1].unicode()))))
                    break;
                at += 2;
            } else {
                if (!m_words.contains(char32_t(unit)))
                    break;
                ++at;
            }
        }
        return at;
    }

    bool holdsClosingBraces(qsizetype at) const
    {
        return at + 1 < m_text.size() && m_text[at] == u'}' && m_text[at + 1] == u'}';
    }

    // The first ')' at or after `at` (the text's end when there is none). Asked for at growing
    // positions, so the text is searched once in all.
    qsizetype closingParenthesis(qsizetype at)
    {
        if (m_close < at) {
            const qsizetype found = m_text.indexOf(u')', at);
            m_close = found < 0 ? m_text.size() : found;
        }
        return m_close;
    }

    QStringView m_text;
    plimsworth::CharacterSet m_words;
    qsizetype m_close = -1;
};

} // namespace

QList<Placeholder::Match> Placeholder::matches(const QString& text)
{
    QList<Match> result;
    MarkScanner scanner(text);
    // Scalar positions are counted on from the previous mark, never from the start again.
    qsizetype counted = 0;
    qsizetype scalars = 0;
    const auto scalarsUpTo = [&](qsizetype utf16Offset) {
        for (; counted < utf16Offset; ++counted) {
            if (!(text[counted].isLowSurrogate() && counted > 0 && text[counted - 1].isHighSurrogate()))
                ++scalars;
        }
        return scalars;
    };
    for (std::optional<MarkScanner::Found> found = scanner.next(0); found; found = scanner.next(found->whole.end())) {
        const TextRange whole = found->whole;
        Match match;
        match.string = text.mid(whole.location, whole.length);
        match.nsRange = whole;
        match.range.lowerBound = scalarsUpTo(whole.location);
        match.range.upperBound = scalarsUpTo(whole.end());
        match.detail.name = text.mid(found->name.location, found->name.length);
        match.detail.tag = tag(text.mid(found->kind.location, found->kind.length));
        result.append(std::move(match));
    }
    return result;
}

QColor Placeholder::HighlightedText::surfaceColor()
{
    return plimsworth::Appearance::palette(plimsworth::Appearance::Scheme::dark).color(QPalette::Base);
}

QColor Placeholder::HighlightedText::textColor()
{
    return plimsworth::Appearance::palette(plimsworth::Appearance::Scheme::dark).color(QPalette::Text);
}

Placeholder::HighlightedText Placeholder::highlight(const QString& text, const QList<Match>& matches)
{
    // Marks never overlap in a list from matches(); a range outside the text is ignored and
    // later ranges over an earlier one win, as setting attributes would.
    QList<bool> marked(text.size(), false);
    for (const Match& match : matches) {
        const TextRange range = match.nsRange;
        if (!range.isFound() || range.location < 0 || range.length <= 0 || range.end() > text.size())
            continue;
        for (qsizetype i = range.location; i < range.end(); ++i)
            marked[i] = true;
    }
    HighlightedText result { text, {} };
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || marked[i] != marked[start]) {
            result.runs.append(Run { TextRange { start, i - start }, marked[start] });
            start = i;
        }
    }
    return result;
}

QString Placeholder::fill(const QString& text, const QList<Match>& matches, const QHash<Match, QString>& values)
{
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const Match& match : matches) {
        const TextRange range = match.nsRange;
        if (!range.isFound() || range.location < copied || range.end() > text.size())
            continue;
        // A text edited since the matches were found may hold something else there now.
        if (QStringView(text).mid(range.location, range.length) != match.string)
            continue;
        const QString value = values.value(match);
        if (value.isEmpty())
            continue; // the mark stays as written; it is copied with the text after it
        result += QStringView(text).mid(copied, range.location - copied);
        result += value;
        copied = range.end();
    }
    result += QStringView(text).mid(copied);
    return result;
}

std::optional<QString> Placeholder::dateFormat(const Match& match)
{
    const qsizetype open = match.string.indexOf(QLatin1Char('('));
    if (open < 0 || !match.string.endsWith(QStringLiteral(")}}")))
        return std::nullopt;
    const QString parameters = match.string.mid(open + 1, match.string.size() - open - 4);
    static const QString key = QStringLiteral("dateFormat:");
    if (!parameters.startsWith(key) || parameters.size() == key.size())
        return std::nullopt;
    return parameters.mid(key.size());
}

QString Placeholder::formatDate(const QDateTime& date, const Match& match)
{
    return formatDate(date, dateFormat(match).value_or(QStringLiteral("yyyy-MM-dd")));
}

QString Placeholder::formatDate(const QDateTime& date, const QString& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", nullptr, 0,
        reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()), &status);
    if (U_FAILURE(status) || !format) {
        if (format)
            udat_close(format);
        return QString();
    }
    const UDate when = UDate(date.toMSecsSinceEpoch());
    QString result(64, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    int32_t length
        = udat_format(format, when, reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        length = udat_format(
            format, when, reinterpret_cast<UChar*>(result.data()), int32_t(result.size()), nullptr, &status);
    }
    udat_close(format);
    if (U_FAILURE(status))
        return QString();
    result.resize(length);
    return result;
}

size_t qHash(const Placeholder::Match::Detail& detail, size_t seed)
{
    return qHashMulti(seed, detail.name, int(detail.tag));
}

size_t qHash(const Placeholder::Match& match, size_t seed)
{
    return qHashMulti(seed, match.string, match.range.lowerBound, match.range.upperBound, match.nsRange.location,
        match.nsRange.length, match.detail);
}

} // namespace brindlet
