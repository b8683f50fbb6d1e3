/*
 * Segments, re-cases, searches, edits and converts Unicode text held in UTF-16 strings, leaving
 * break rules, case mapping and normalization to ICU. Offsets and lengths are UTF-16 units
 * throughout, while a character means a grapheme cluster that may span several units. Segmentation
 * goes through one break iterator factory, and searching turns both sides into a common key before
 * comparing them. When ICU fails, the helpers return a plain fallback, such as the unchanged text
 * or a zero count, instead of reporting an error. The only shared state is a few objects built on
 * first use and kept afterwards.
 */
#include "foundation/StringHelpers.h"

#include "foundation/Base64.h"
#include "foundation/RegularExpression.h"
#include "foundation/Utf8.h"
#include "foundation/security/Crypto.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <unicode/casemap.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace plimsworth::StringHelpers {

namespace {

// Views the text's own storage as ICU units without copying, so the pointer is good only as long
// as that storage. The view need not be null-terminated, which is why callers pass the length
// alongside.
const UChar* utf16(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// --- Break iterators ----------------------------------------------------------------------

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIteratorPtr = std::unique_ptr<UBreakIterator, BreakIteratorDeleter>;

// Opening a break iterator loads its rules; the locale-independent ones are opened once and
// cloned for every use.
UBreakIterator* rootPrototype(UBreakIteratorType type)
{
    // The empty locale name selects ICU's root rules, so results do not vary with the user's
    // settings. No text is attached yet; each clone gets its own.
    auto open = [](UBreakIteratorType t) {
        UErrorCode status = U_ZERO_ERROR;
        return ubrk_open(t, "", nullptr, 0, &status);
    };
    // Function-local statics are initialized once even when several threads arrive together. The
    // prototypes are never closed and never handed a text, because an iterator carries a position
    // and a text that users would otherwise overwrite for each other.
    static UBreakIterator* const character = open(UBRK_CHARACTER);
    static UBreakIterator* const word = open(UBRK_WORD);
    static UBreakIterator* const sentence = open(UBRK_SENTENCE);
    switch (type) {
    case UBRK_CHARACTER:
        return character;
    case UBRK_WORD:
        return word;
    case UBRK_SENTENCE:
        return sentence;
    default:
        // Other break types have no prototype, so breakIterator() gives null for them unless it is
        // asked for a localized iterator.
        return nullptr;
    }
}

// A break iterator over `text`, which must outlive it. Null when ICU could not make one.
BreakIteratorPtr breakIterator(UBreakIteratorType type, QStringView text, bool localized = false)
{
    UErrorCode status = U_ZERO_ERROR;
    BreakIteratorPtr iterator;
    if (localized) {
        // The default locale can change while the program runs, so a localized iterator is opened
        // afresh for each use instead of being cloned from a kept one.
        iterator.reset(ubrk_open(type, uloc_getDefault(), nullptr, 0, &status));
    } else if (UBreakIterator* prototype = rootPrototype(type)) {
        iterator.reset(ubrk_clone(prototype, &status));
    }
    if (U_FAILURE(status) || !iterator) {
        return nullptr;
    }
    // The iterator refers to the caller's units instead of copying them, so the text must also
    // stay unmodified while the iterator is in use.
    ubrk_setText(iterator.get(), utf16(text), int32_t(text.size()), &status);
    // A conditional expression does not move a local implicitly, so the std::move is needed for
    // the move-only pointer. On failure the local pointer closes the iterator on return.
    return U_SUCCESS(status) ? std::move(iterator) : nullptr;
}

// The UTF-16 length of the first grapheme cluster.
qsizetype firstCharacterLength(QStringView text)
{
    if (text.isEmpty()) {
        return 0;
    }
    const auto iterator = breakIterator(UBRK_CHARACTER, text);
    if (!iterator) {
        // Without an iterator a single unit counts as the character, so callers still make
        // progress on text that is not empty.
        return 1;
    }
    const int32_t end = ubrk_following(iterator.get(), 0);
    // The first boundary after 0 is the length itself: "e" followed by U+0301 and "x" gives 2, not
    // 1.
    return end == UBRK_DONE ? text.size() : qsizetype(end);
}

// Counts the boundaries after the first one, since each of them closes a segment; empty text
// therefore gives 0. A failed iterator also gives 0, so the caller cannot tell the two apart.
qsizetype countSegments(UBreakIteratorType type, const QString& text, bool localized, bool onlyWords)
{
    const auto iterator = breakIterator(type, text, localized);
    if (!iterator) {
        return 0;
    }
    qsizetype count = 0;
    ubrk_first(iterator.get());
    while (ubrk_next(iterator.get()) != UBRK_DONE) {
        // The rule status describes the segment that ends at the boundary just reached. Spaces and
        // punctuation stay below the limit, while numbers, letters and ideographs reach it: "Hi,
        // 42" breaks into four segments, of which two count.
        if (!onlyWords || ubrk_getRuleStatus(iterator.get()) >= UBRK_WORD_NONE_LIMIT) {
            ++count;
        }
    }
    return count;
}

// Lines end at LF, CR, CR LF, NEL, LS and PS; paragraphs at the same but LS. A terminator
// closes its line; text after the last terminator is one more line.
qsizetype countLines(QStringView text, bool paragraphs)
{
    // `open` tells whether the current line has content not yet closed by a terminator. "a\n"
    // gives 1, "a\nb" gives 2, "\n\n" gives 2 and empty text gives 0.
    qsizetype count = 0;
    bool open = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const bool terminator = c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2029 || (c == 0x2028 && !paragraphs);
        if (terminator) {
            ++count;
            open = false;
            // Skipping the LF keeps CR LF one terminator; otherwise "a\r\nb" would count 3 lines
            // instead of 2.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            open = true;
        }
    }
    return count + (open ? 1 : 0);
}

// --- Case mapping (root locale, full mappings) --------------------------------------------

enum class Case { upper, lower, title };

// Maps the whole view in one call, so mappings that depend on neighbouring letters see their
// context, and the result may be longer than the input. If ICU fails, the text comes back
// unchanged.
QString mapCase(QStringView text, Case kind)
{
    if (text.isEmpty()) {
        return QString();
    }
    // The spare units cover mappings that grow, such as upper-casing "ß" to "SS", so that short
    // texts rarely need the second attempt.
    QString out(text.size() + 8, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        auto* dest = reinterpret_cast<UChar*>(out.data());
        const auto capacity = int32_t(out.size());
        int32_t length = 0;
        switch (kind) {
        case Case::upper:
            length = icu::CaseMap::toUpper("", 0, utf16(text), int32_t(text.size()), dest, capacity, nullptr, status);
            break;
        case Case::lower:
            length = icu::CaseMap::toLower("", 0, utf16(text), int32_t(text.size()), dest, capacity, nullptr, status);
            break;
        case Case::title:
            // The whole text is one unit: its first character in title case, the rest lower case.
            length = icu::CaseMap::toTitle("", U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT, nullptr,
                utf16(text), int32_t(text.size()), dest, capacity, nullptr, status);
            break;
        }
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU still reports the full length it needs, so the second attempt runs
            // with a buffer of exactly that size. The status is declared inside the loop and so
            // starts clean again.
            out.resize(length);
            continue;
        }
        if (U_FAILURE(status)) {
            return text.toString();
        }
        // Trims the uninitialized spare units off the end; without it they would become part of
        // the result.
        out.resize(length);
        return out;
    }
    return text.toString();
}

// --- Searching ----------------------------------------------------------------------------

QString normalizeNfd(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    // Text already in decomposed form, which includes all ASCII, is returned without a new
    // allocation. A failure to get the normalizer takes the same way out.
    if (U_FAILURE(status) || unorm2_isNormalized(nfd, utf16(text), int32_t(text.size()), &status)) {
        return text;
    }
    QString out(text.size() * 2 + 4, Qt::Uninitialized);
    // ICU functions return at once when they are handed a failed status, so an error left by the
    // check above would stop the normalization. The retry below clears the overflow code for the
    // same reason.
    status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(
        nfd, utf16(text), int32_t(text.size()), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        status = U_ZERO_ERROR;
        length = unorm2_normalize(
            nfd, utf16(text), int32_t(text.size()), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status)) {
        return text;
    }
    out.resize(length);
    return out;
}

// Case folding is meant for comparing, not for display: it maps "Straße" and "STRASSE" both to
// "strasse", which lower-casing would not. The result can be longer than the input, hence the
// retry with the length ICU reports.
QString foldCase(const QString& text)
{
    QString out(text.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), utf16(text),
        int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        status = U_ZERO_ERROR;
        length = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), utf16(text),
            int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) {
        return text;
    }
    out.resize(length);
    return out;
}

// Full-width and half-width forms (and the ideographic space) in their usual width.
QString foldWidth(const QString& text)
{
    QString out;
    out.reserve(text.size());
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    forEachScalar(text, [&](char32_t scalar, qsizetype index, qsizetype length) {
        // Only this block and the ideographic space are converted. Normalizing the whole text this
        // way would also rewrite unrelated compatibility characters, such as "²" to "2", and let
        // them match in a search.
        if ((scalar >= 0xFF00 && scalar <= 0xFFEF) || scalar == 0x3000) {
            UChar buffer[8];
            UErrorCode s = U_ZERO_ERROR;
            // Each scalar is normalized alone, so U+FF21 becomes "A", and a half-width KA with its
            // voiced mark becomes U+30AB U+3099 instead of one composed letter. In a canonical
            // search the later decomposition brings the composed letter to the same two units.
            const int32_t n = unorm2_normalize(nfkc, utf16(text) + index, int32_t(length), buffer, 8, &s);
            if (U_SUCCESS(s)) {
                out.append(QStringView(reinterpret_cast<const char16_t*>(buffer), n));
                return;
            }
        }
        out.append(QStringView(text).mid(index, length));
    });
    return out;
}

// Works only on decomposed text: a composed "é" is a letter and would stay, while "e" with U+0301
// loses the mark. Spacing and enclosing marks are kept.
QString stripMarks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, qsizetype index, qsizetype length) {
        if (u_charType(UChar32(scalar)) != U_NON_SPACING_MARK) {
            out.append(QStringView(text).mid(index, length));
        }
    });
    return out;
}

// The form both sides are compared in.
QString searchKey(const QString& text, std::uint32_t options)
{
    QString key = text;
    if (options & StringCompareOptions::widthInsensitive) {
        key = foldWidth(key);
    }
    if (options & StringCompareOptions::caseInsensitive) {
        key = foldCase(key);
    }
    // Decomposition comes after folding, so that what the folds produce is decomposed too.
    // Ignoring diacritics needs it even for a literal search, because stripMarks() sees only marks
    // that stand by themselves.
    const bool canonical = !(options & StringCompareOptions::literal);
    if (canonical || (options & StringCompareOptions::diacriticInsensitive)) {
        key = normalizeNfd(key);
    }
    if (options & StringCompareOptions::diacriticInsensitive) {
        key = stripMarks(key);
    }
    return key;
}

// Of the options only case, anchoring and direction have an effect here; text and pattern are not
// normalized. A pattern that does not compile matches nothing, which the caller cannot tell from a
// plain miss.
bool containsRegex(const QString& text, const QString& pattern, std::uint32_t options)
{
    const auto expression = RegularExpression::compile(pattern,
        (options & StringCompareOptions::caseInsensitive)
            ? RegularExpression::Options(RegularExpression::caseInsensitive)
            : 0u);
    if (!expression) {
        return false;
    }
    if (!(options & StringCompareOptions::anchored)) {
        return expression->firstMatch(text).has_value();
    }
    if (!(options & StringCompareOptions::backwards)) {
        return expression->matchesAtStart(text);
    }
    for (const TextMatch& match : expression->matches(text)) {
        // Anchored backwards means that a match must end where the text ends. The pattern "a\d" in
        // "a1 a2" gives matches ending at 2 and 5, and 5 is the size, so the answer is true.
        if (match.range(0).end() == text.size()) {
            return true;
        }
    }
    return false;
}

// Words for capitalized(): runs of anything but white space and line breaks.
template <typename Visit> void forEachWord(const QString& text, Visit&& visit)
{
    const CharacterSet separators = CharacterSet::whitespacesAndNewlines();
    // -1 means that the scan is between words; otherwise it is where the current word began. A
    // word is visited when the separator after it is met, so the visited range is never empty.
    qsizetype start = -1;
    forEachScalar(text, [&](char32_t scalar, qsizetype index, qsizetype) {
        const bool separator = separators.contains(scalar);
        if (separator && start >= 0) {
            visit(start, index);
            start = -1;
        } else if (!separator && start < 0) {
            start = index;
        }
    });
    // The last word has no separator after it when the text does not end in white space, so it is
    // visited here.
    if (start >= 0) {
        visit(start, text.size());
    }
}

// Relies on forEachScalar() giving a proper surrogate pair as one scalar above U+FFFF; a scalar
// still inside the surrogate range is then a half without its partner.
bool hasUnpairedSurrogate(const QString& text)
{
    bool unpaired = false;
    forEachScalar(text,
        [&](char32_t scalar, qsizetype, qsizetype) { unpaired = unpaired || (scalar >= 0xD800 && scalar <= 0xDFFF); });
    return unpaired;
}

} // namespace

// --- Characters and case ---------------------------------------------------------------------

QStringList characters(const QString& text)
{
    QStringList result;
    forEachCharacter(text, [&](qsizetype start, qsizetype end) { result.append(text.mid(start, end - start)); });
    return result;
}

// Visits the characters in order as adjoining ranges that together cover the text. If no iterator
// can be made, the whole text is visited as one range, so nothing is lost for callers that rebuild
// the text from the pieces.
void forEachCharacter(const QString& text, const std::function<void(qsizetype start, qsizetype end)>& body)
{
    if (text.isEmpty()) {
        return;
    }
    const auto iterator = breakIterator(UBRK_CHARACTER, text);
    if (!iterator) {
        body(0, text.size());
        return;
    }
    int32_t start = ubrk_first(iterator.get());
    for (int32_t end = ubrk_next(iterator.get()); end != UBRK_DONE; end = ubrk_next(iterator.get())) {
        body(start, end);
        start = end;
    }
}

namespace {

// A unit below U+0300 other than CR is a character by itself unless what follows extends it,
// and nothing below U+0300 extends a character.
bool isLatinUnit(char16_t unit)
{
    return unit < 0x300 && unit != u'\r';
}

} // namespace

// Reports where each character ends, in order, until the visitor returns false. Plain runs are
// stepped through unit by unit, and the break iterator is given only the stretches that need it,
// so a caller that stops early does not pay for segmenting the whole text.
void forEachCharacterEnd(QStringView text, const std::function<bool(qsizetype end)>& visit)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        if (isLatinUnit(text[start].unicode()) && (start + 1 == size || text[start + 1].unicode() < 0x300)) {
            ++start;
            if (!visit(start)) {
                return;
            }
            continue;
        }
        // The break iterator, up to the next place that is a boundary whatever lies around it.
        qsizetype end = start + 1;
        // Both sides must be plain for a certain boundary. In "ab" U+0301 "cd", "a" takes the fast
        // path and the stretch runs from 1 to 4, since "c" before "d" is the first sure place. The
        // iterator then reports 3 and 4, and "d" takes the fast path again.
        while (end < size && !(isLatinUnit(text[end - 1].unicode()) && text[end].unicode() < 0x300)) {
            ++end;
        }
        const auto iterator = breakIterator(UBRK_CHARACTER, text.sliced(start, end - start));
        if (!iterator) {
            if (!visit(end)) {
                return;
            }
        } else {
            ubrk_first(iterator.get());
            for (int32_t next = ubrk_next(iterator.get()); next != UBRK_DONE; next = ubrk_next(iterator.get())) {
                // The iterator counts from the start of the stretch, so `start` turns its
                // positions back into positions in the text.
                if (!visit(start + next)) {
                    return;
                }
            }
        }
        start = end;
    }
}

qsizetype characterCount(const QString& text)
{
    return countSegments(UBRK_CHARACTER, text, false, false);
}

QString uppercased(const QString& text)
{
    return mapCase(text, Case::upper);
}

QString lowercased(const QString& text)
{
    return mapCase(text, Case::lower);
}

// Title-cases the first character of each word and lower-cases the rest, copying the white space
// between words exactly. Only white space separates words, so "don't STOP" becomes "Don't Stop"
// and "well-KNOWN" becomes "Well-known".
QString capitalized(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    forEachWord(text, [&](qsizetype start, qsizetype end) {
        // `copied` is the end of the previous word, so this adds the separators skipped since
        // then. In "a  bC" the second word starts at 3 and `copied` is 1, which brings over both
        // spaces.
        out.append(QStringView(text).mid(copied, start - copied));
        const QStringView word = QStringView(text).mid(start, end - start);
        if (std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; })) {
            // Plain ASCII, the common case: the same mappings without a break iterator per word.
            out.append(QChar(QChar::toUpper(word.front().unicode())));
            for (const QChar c : word.sliced(1)) {
                out.append(QChar(c.unicode() >= u'A' && c.unicode() <= u'Z' ? c.unicode() + 32 : c.unicode()));
            }
        } else {
            // Splitting at a character boundary, not after one unit, keeps surrogate pairs and
            // combining marks together with their letter.
            const qsizetype first = firstCharacterLength(word);
            out.append(mapCase(word.left(first), Case::title));
            out.append(mapCase(word.mid(first), Case::lower));
        }
        copied = end;
    });
    // Adds the white space after the last word, or the whole text when it has no words.
    out.append(QStringView(text).mid(copied));
    return out;
}

QString lowercasingFirstLetter(const QString& text)
{
    const qsizetype first = firstCharacterLength(text);
    return mapCase(QStringView(text).left(first), Case::lower) + text.mid(first);
}

// Title case differs from upper case for some characters: the ligature "ﬁ" becomes "Fi", not "FI".
// The rest of the text is left as it is, and a first character without case, such as "(", means no
// change at all.
QString capitalizingFirstLetter(const QString& text)
{
    const qsizetype first = firstCharacterLength(text);
    return mapCase(QStringView(text).left(first), Case::title) + text.mid(first);
}

// --- Counting ------------------------------------------------------------------------------

qsizetype countSubstrings(const QString& text, std::uint32_t options)
{
    if (text.isEmpty()) {
        return 0;
    }
    // Direction and whether substrings are built do not change how many there are.
    const bool localized = options & StringEnumerationOptions::localized;
    // The low byte selects the unit to count and the higher bits are flags. The localized flag
    // matters only for words and sentences; an unknown unit gives 0.
    switch (options & 0xFF) {
    case StringEnumerationOptions::byLines:
        return countLines(text, false);
    case StringEnumerationOptions::byParagraphs:
        return countLines(text, true);
    case StringEnumerationOptions::byComposedCharacterSequences:
        return countSegments(UBRK_CHARACTER, text, false, false);
    case StringEnumerationOptions::byWords:
        return countSegments(UBRK_WORD, text, localized, true);
    case StringEnumerationOptions::bySentences:
        return countSegments(UBRK_SENTENCE, text, localized, false);
    default:
        return 0;
    }
}

qsizetype fastCountSubstrings(const QString& text, std::uint32_t options)
{
    return countSubstrings(text, options | StringEnumerationOptions::substringNotRequired);
}

qsizetype countReadableSentences(const QString& text)
{
    const auto iterator = breakIterator(UBRK_SENTENCE, text);
    if (!iterator) {
        return 0;
    }
    qsizetype count = 0;
    int32_t start = ubrk_first(iterator.get());
    for (int32_t end = ubrk_next(iterator.get()); end != UBRK_DONE; end = ubrk_next(iterator.get())) {
        const QStringView segment = QStringView(text).mid(start, end - start);
        // The sentence rules can yield segments of nothing but white space, for instance from
        // blank lines; these are left out here, unlike in countSubstrings().
        if (std::any_of(segment.begin(), segment.end(), [](QChar c) { return !c.isSpace(); })) {
            ++count;
        }
        start = end;
    }
    return count;
}

// --- Searching -----------------------------------------------------------------------------

bool contains(const QString& text, const QString& other, std::uint32_t options)
{
    if (other.isEmpty()) {
        return false;
    }
    // This must come before the keys are built: folding a pattern would change its meaning, for
    // example turning "\D" into "\d".
    if (options & StringCompareOptions::regularExpression) {
        return containsRegex(text, other, options);
    }
    const QString haystack = searchKey(text, options);
    const QString needle = searchKey(other, options);
    // The key can be empty although `other` was not: a lone U+0301 vanishes when diacritics are
    // ignored. The size check also keeps the anchored start below from going negative.
    if (needle.isEmpty() || needle.size() > haystack.size()) {
        return false;
    }
    const bool canonical = !(options & StringCompareOptions::literal);
    const bool anchored = options & StringCompareOptions::anchored;
    const bool backwards = options & StringCompareOptions::backwards;
    // In canonical comparison a match must not split a character of the text.
    BreakIteratorPtr boundaries;
    auto isBoundary = [&](qsizetype at) {
        if (!boundaries) {
            boundaries = breakIterator(UBRK_CHARACTER, haystack);
        }
        // The iterator is made only once a candidate turns up, and it refers to `haystack`, which
        // must not change from here on. Without an iterator every position is accepted.
        return !boundaries || ubrk_isBoundary(boundaries.get(), int32_t(at));
    };
    // A composed "é" becomes "e" and U+0301 in the key, so searching for "e" matches at 0, but its
    // end at 1 is inside the character and the match is refused. A literal search skips this
    // check.
    auto fits = [&](qsizetype at) { return !canonical || (isBoundary(at) && isBoundary(at + needle.size())); };
    if (anchored) {
        const qsizetype at = backwards ? haystack.size() - needle.size() : 0;
        return QStringView(haystack).mid(at, needle.size()) == needle && fits(at);
    }
    // Resumes one unit further on, not after the whole needle, so that a refused candidate does
    // not hide one overlapping it.
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        if (fits(at)) {
            return true;
        }
    }
    return false;
}

bool containsIgnoringCase(const QString& text, const QString& other)
{
    return contains(text, other, StringCompareOptions::caseInsensitive);
}

bool matchesRegex(const QString& text, const QString& pattern)
{
    return contains(text, pattern, StringCompareOptions::regularExpression);
}

// Asks whether `text` contains one of the elements, not the reverse. The comparison is canonical
// and case-sensitive, and empty elements never match.
bool anyContains(const QStringList& elements, const QString& text)
{
    for (const QString& element : elements) {
        if (contains(text, element, 0)) {
            return true;
        }
    }
    return false;
}

// --- Editing -------------------------------------------------------------------------------

QString trimmed(const QString& text)
{
    const CharacterSet blank = CharacterSet::whitespacesAndNewlines();
    qsizetype first = -1;
    qsizetype end = 0;
    forEachScalar(text, [&](char32_t scalar, qsizetype index, qsizetype length) {
        if (!blank.contains(scalar)) {
            if (first < 0) {
                first = index;
            }
            // Moves on with each scalar that is not blank, so it finally stands just after the
            // last one. For "  ab " the range is 2 to 4; blanks inside the text are kept, and text
            // of blanks alone gives a null string.
            end = index + length;
        }
    });
    return first < 0 ? QString() : text.mid(first, end - first);
}

QString replacingSmartSingleQuotes(const QString& text)
{
    QString out = text;
    out.replace(QChar(0x2019), QChar(u'\''));
    out.replace(QChar(0x2018), QChar(u'\''));
    return out;
}

QString removingCharacters(const QString& text, const QString& characters)
{
    // The set is built from scalars, not grapheme clusters, so removing "e" from a decomposed "é"
    // leaves its accent behind.
    return keepingCharacters(text, CharacterSet::characters(characters).inverted());
}

QString keepingCharacters(const QString& text, const CharacterSet& set)
{
    QString out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, qsizetype index, qsizetype length) {
        if (set.contains(scalar)) {
            out.append(QStringView(text).mid(index, length));
        }
    });
    return out;
}

QString inserting(const QString& text, const QString& separator, qsizetype every)
{
    QString out;
    qsizetype index = 0;
    for (const QString& character : characters(text)) {
        // A zero interval inserts nothing and must not reach the modulo. With 2, "abcde" becomes
        // "ab-cd-e": the separator goes before characters 2 and 4, never at the start or the end.
        const bool multiple = every == 0 ? index == 0 : index % every == 0;
        if (index > 0 && multiple) {
            out += separator;
        }
        out += character;
        ++index;
    }
    return out;
}

// --- Values --------------------------------------------------------------------------------

bool isAlphanumeric(const QString& text)
{
    const CharacterSet alphanumerics = CharacterSet::alphanumerics();
    // Stays true when there is nothing to check, so empty text counts as alphanumeric.
    bool all = true;
    forEachScalar(text, [&](char32_t scalar, qsizetype, qsizetype) { all = all && alphanumerics.contains(scalar); });
    return all;
}

// Accepts just these three words in any case, without trimming; everything else, including " yes"
// and "2", is false.
bool boolValue(const QString& text)
{
    const QString lower = lowercased(text);
    return lower == u"1" || lower == u"yes" || lower == u"true";
}

QString localized(const QString& text)
{
    // The named array keeps the key's bytes alive while translate() reads them. The text itself is
    // the key and comes back when no translation is installed.
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("Localizable", key.constData());
}

std::optional<QUrl> detectedURL(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // A detector leaves closing punctuation out of a link, so a text ending in it is not
    // one link as a whole.
    static const QString closing = QStringLiteral(".,;:!?'\"");
    // Comparing the counts lets a link keep its own parentheses: "example.com/a_(b)" passes, while
    // "example.com)" is rejected.
    if (closing.contains(text.back()) || text.count(u')') > text.count(u'(')) {
        return std::nullopt;
    }
    // Compiled once, on the first text that gets this far. The whole text must fit one form: a
    // scheme with "://", mailto, a www host, a mail address, or a bare host ending in a listed
    // domain or any two letters.
    static const auto link = RegularExpression::compile(
        QStringLiteral("^(?:"
                       "[a-z][a-z0-9+.\\-]*://[^\\s<>\"]+"
                       "|mailto:[^\\s@<>\"]+@[^\\s@<>\"]+"
                       "|www\\d{0,3}\\.[^\\s<>\"]+"
                       "|[a-z0-9._%+\\-]+@(?:[a-z0-9](?:[a-z0-9\\-]*[a-z0-9])?\\.)+[a-z]{2,63}"
                       "|(?:[a-z0-9](?:[a-z0-9\\-]*[a-z0-9])?\\.)+"
                       "(?:com|org|net|edu|gov|mil|int|info|biz|name|pro|io|dev|app|ai|tech|site|online|xyz|[a-z]{2})"
                       "(?::\\d{1,5})?(?:[/?#][^\\s<>\"]*)?"
                       ")$"),
        RegularExpression::caseInsensitive);
    if (!link || !link->firstMatch(text)) {
        return std::nullopt;
    }
    // No scheme is added, so "example.com" yields a URL without one. The strict parser can still
    // refuse text that the pattern accepted.
    return url(text);
}

std::optional<QUrl> url(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

QByteArray utf8Data(const QString& text)
{
    return text.toUtf8();
}

QString base64Encoded(const QString& text)
{
    // Half a surrogate pair has no UTF-8 form, so such text is returned as it came instead of
    // being encoded with a loss.
    if (hasUnpairedSurrogate(text)) {
        return text;
    }
    return Base64::encoded(Utf8::encoded(text));
}

// Returns the input itself when it cannot be decoded; callers that must tell failure from success
// need strictBase64Decoded().
QString base64Decoded(const QString& text)
{
    return strictBase64Decoded(text).value_or(text);
}

std::optional<QString> strictBase64Decoded(const QString& text)
{
    const std::optional<QByteArray> bytes = Base64::strictDecoded(text);
    if (!bytes) {
        return std::nullopt;
    }
    // Valid Base64 is not enough: the decoded bytes go through the strict UTF-8 decoder as well.
    return Utf8::strictlyDecoded(*bytes);
}

// The digest covers the UTF-8 bytes, not the UTF-16 units, and no normalization takes place, so
// composed and decomposed spellings of one word give different digests.
QString sha256(const QString& text)
{
    return Crypto::sha256(text.toUtf8()).toLower();
}

} // namespace plimsworth::StringHelpers
