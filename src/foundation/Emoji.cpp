/*
 * Classifies characters by their first scalar and their number of scalars, and builds flags by
 * shifting letters. The text-level functions split a text with StringHelpers::characters() and put
 * each piece to isEmoji(), so a change to that test reaches them all.
 */
#include "foundation/Emoji.h"

#include "foundation/CharacterSet.h"
#include "foundation/StringHelpers.h"

#include <unicode/uchar.h>

namespace plimsworth::Emoji {

namespace {

QList<char32_t> scalars(QStringView text)
{
    QList<char32_t> result;
    forEachScalar(text, [&](char32_t scalar, qsizetype, qsizetype) { result.append(scalar); });
    return result;
}

// Gives 0 for an empty text. The walk goes on to the end, and the flag keeps later scalars from
// replacing the first.
char32_t firstScalar(QStringView text)
{
    char32_t first = 0;
    bool found = false;
    forEachScalar(text, [&](char32_t scalar, qsizetype, qsizetype) {
        if (!found) {
            first = scalar;
            found = true;
        }
    });
    return first;
}

bool hasEmojiProperty(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_EMOJI);
}

} // namespace

bool isSimpleEmoji(QStringView character)
{
    if (character.isEmpty()) {
        return false;
    }
    const char32_t first = firstScalar(character);
    // Digits and "#" have the Emoji property too, so the bound keeps a lone "7" out.
    return hasEmojiProperty(first) && first > 0x238C;
}

bool isCombinedIntoEmoji(QStringView character)
{
    // No lower bound here: a keycap starts with a plain digit, and the scalars after it make it an
    // emoji.
    return scalars(character).size() > 1 && hasEmojiProperty(firstScalar(character));
}

bool isEmoji(QStringView character)
{
    return isSimpleEmoji(character) || isCombinedIntoEmoji(character);
}

bool containsEmoji(const QString& text)
{
    for (const QString& character : StringHelpers::characters(text)) {
        if (isEmoji(character)) {
            return true;
        }
    }
    return false;
}

bool isSingleEmoji(const QString& text)
{
    return StringHelpers::characterCount(text) == 1 && containsEmoji(text);
}

bool containsOnlyEmoji(const QString& text)
{
    const QStringList characters = StringHelpers::characters(text);
    if (characters.isEmpty()) {
        // Without this an empty text would pass, as the loop would find nothing to refuse.
        return false;
    }
    for (const QString& character : characters) {
        if (!isEmoji(character)) {
            return false;
        }
    }
    return true;
}

QStringList emojis(const QString& text)
{
    QStringList result;
    for (const QString& character : StringHelpers::characters(text)) {
        if (isEmoji(character)) {
            result.append(character);
        }
    }
    return result;
}

QString emojiString(const QString& text)
{
    return emojis(text).join(QString());
}

QList<char32_t> emojiScalars(const QString& text)
{
    QList<char32_t> result;
    for (const QString& character : emojis(text)) {
        result.append(scalars(character));
    }
    return result;
}

QString flagEmoji(const QString& text)
{
    constexpr char32_t shift = 0x1F1A5; // "A" (0x41) to REGIONAL INDICATOR SYMBOL LETTER A (U+1F1E6)
    QString result;
    // Upper case comes first because only A to Z land on the indicators: "D" (0x44) moves to
    // U+1F1E9, but "d" would miss them. Other scalars, such as digits, are shifted as well, not
    // skipped.
    for (const char32_t scalar : scalars(StringHelpers::uppercased(text))) {
        const char32_t shifted = scalar + shift;
        const bool unpairedSurrogate = scalar >= 0xD800 && scalar <= 0xDFFF;
        if (shifted <= 0x10FFFF && !unpairedSurrogate) {
            // Every shifted value is above U+FFFF, so it always needs a surrogate pair.
            result.append(QChar::highSurrogate(shifted));
            result.append(QChar::lowSurrogate(shifted));
        }
    }
    return result;
}

} // namespace plimsworth::Emoji
