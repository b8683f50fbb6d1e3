#pragma once

// Text helpers with Unicode semantics (ICU): characters are extended grapheme clusters, case
// mappings are the full, locale-independent ones, and every index is a UTF-16 index of QString.
//
//   using namespace plimsworth;
//   StringHelpers::countSubstrings(text, StringEnumerationOptions::byWords);   // word count
//   StringHelpers::characterCount(QStringLiteral("e\u0301👍🏽"));                // 2
//   StringHelpers::lowercasingFirstLetter(QStringLiteral("Hello World"));      // "hello World"
//   StringHelpers::capitalized(QStringLiteral("hELLO wORLD"));                 // "Hello World"
//   StringHelpers::contains(text, QStringLiteral("é"), StringCompareOptions::caseInsensitive);
//   StringHelpers::sha256(QStringLiteral("abc"));                              // lower-case hex
//
// Every function is pure (only localized() reads the installed translations) and may run on
// any thread.

#include "foundation/CharacterSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace plimsworth {

// How countSubstrings() splits a text: one unit in the low byte, plus flags.
struct StringEnumerationOptions {
    static constexpr std::uint32_t byLines = 0;
    static constexpr std::uint32_t byParagraphs = 1;
    static constexpr std::uint32_t byComposedCharacterSequences = 2;
    static constexpr std::uint32_t byWords = 3;
    static constexpr std::uint32_t bySentences = 4;
    static constexpr std::uint32_t reverse = 1u << 8;
    static constexpr std::uint32_t substringNotRequired = 1u << 9;
    static constexpr std::uint32_t localized = 1u << 10; // words and sentences by the user's locale
};

// How contains() compares.
struct StringCompareOptions {
    static constexpr std::uint32_t caseInsensitive = 1;
    static constexpr std::uint32_t literal = 2; // UTF-16 units, no canonical equivalence
    static constexpr std::uint32_t backwards = 4;
    static constexpr std::uint32_t anchored = 8; // only at the start (at the end with backwards)
    static constexpr std::uint32_t diacriticInsensitive = 128;
    static constexpr std::uint32_t widthInsensitive = 256;
    static constexpr std::uint32_t regularExpression = 1024; // the argument is an ICU pattern
};

namespace StringHelpers {

// --- Characters and case -------------------------------------------------------------------

// The extended grapheme clusters of the text, in order.
QStringList characters(const QString& text);
// How many extended grapheme clusters the text has.
qsizetype characterCount(const QString& text);
// Calls `body(start, end)` with the UTF-16 range of each extended grapheme cluster, in order.
void forEachCharacter(const QString& text, const std::function<void(qsizetype start, qsizetype end)>& body);
// Calls `visit(end)` with the UTF-16 end of each extended grapheme cluster, in order, until it
// returns false. Quick over Latin text, which it walks without the break iterator, so a caller
// that needs the characters up to a place pays for no more than those.
void forEachCharacterEnd(QStringView text, const std::function<bool(qsizetype end)>& visit);

QString uppercased(const QString& text);
QString lowercased(const QString& text);
// Every word delimited by white space or line breaks gets its first character in title case
// and the rest in lower case; the separators stay as they are.
QString capitalized(const QString& text);
// The first character lower-cased, the rest unchanged ("ÉCOLE" → "éCOLE").
QString lowercasingFirstLetter(const QString& text);
// The first character in title case, the rest unchanged.
QString capitalizingFirstLetter(const QString& text);

// --- Counting ------------------------------------------------------------------------------

// How many lines, paragraphs, characters, words or sentences the text has (the unit is
// options & 0xFF; flags as above). Lines end at LF, CR, CR LF, U+0085, U+2028 and U+2029;
// paragraphs at the same except U+2028. Words and sentences follow Unicode text segmentation;
// only word-like pieces count as words. An empty text, or an unknown unit, gives 0.
qsizetype countSubstrings(const QString& text, std::uint32_t options);
// The same count, with StringEnumerationOptions::substringNotRequired added.
qsizetype fastCountSubstrings(const QString& text, std::uint32_t options);
// Sentences as a reader counts them: the sentence segments that hold more than white space
// and line breaks ("a\n\nb" has 2, a text of spaces has 0).
qsizetype countReadableSentences(const QString& text);

// --- Searching -----------------------------------------------------------------------------

// Whether `text` contains `other` under `options`. Without `literal`, canonically equivalent
// forms match (a precomposed é finds e + U+0301) and matches never split a character. An empty
// `other` is never found; an invalid pattern finds nothing.
bool contains(const QString& text, const QString& other, std::uint32_t options);
bool containsIgnoringCase(const QString& text, const QString& other);
// Whether the ICU pattern matches anywhere in the text.
bool matchesRegex(const QString& text, const QString& pattern);
// Whether `text` contains at least one of `elements` (tried in order).
bool anyContains(const QStringList& elements, const QString& text);

// --- Editing -------------------------------------------------------------------------------

// Leading and trailing white space and line breaks removed.
QString trimmed(const QString& text);
// U+2019 and U+2018 become the apostrophe; double quotation marks stay.
QString replacingSmartSingleQuotes(const QString& text);
// Every scalar that occurs in `characters` removed.
QString removingCharacters(const QString& text, const QString& characters);
// Only the scalars of `set` kept.
QString keepingCharacters(const QString& text, const CharacterSet& set);
// `separator` before every character whose index is a multiple of |every| (never before the
// first; never at all when every is 0): inserting("abcdef", " ", 2) → "ab cd ef".
QString inserting(const QString& text, const QString& separator, qsizetype every);

// --- Values --------------------------------------------------------------------------------

// True when the text has no character outside letters, marks and numbers ("" gives true).
bool isAlphanumeric(const QString& text);
// True for "1", "yes" and "true" in any case; nothing is trimmed.
bool boolValue(const QString& text);
// The text through the installed translations; the text itself when there is none.
QString localized(const QString& text);
// The URL when the whole text is one link (a URL with a scheme, a www. or domain address, or an
// e-mail address); std::nullopt when there is none or other text surrounds it.
std::optional<QUrl> detectedURL(const QString& text);
// The text parsed as a URL (strict); std::nullopt for an empty or invalid text.
std::optional<QUrl> url(const QString& text);
QByteArray utf8Data(const QString& text);
// Standard Base64 of the UTF-8 bytes; the text itself should it hold an unpaired surrogate.
QString base64Encoded(const QString& text);
// The text decoded from strict Base64 (padding required, no white space) as UTF-8; the text
// itself when either step fails.
QString base64Decoded(const QString& text);
// The same decoding; std::nullopt when the text is not strict Base64 or its bytes are not UTF-8.
std::optional<QString> strictBase64Decoded(const QString& text);
// The SHA-256 of the UTF-8 bytes in lower-case hexadecimal (64 characters).
QString sha256(const QString& text);

} // namespace StringHelpers

} // namespace plimsworth
