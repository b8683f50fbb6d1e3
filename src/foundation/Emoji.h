#pragma once

// Emoji tests on characters (extended grapheme clusters) and texts, and region flags.
//
//   Emoji::isEmoji(QStringLiteral("👍🏽"));              // true
//   Emoji::isEmoji(QStringLiteral("#"));               // false: a lone "#" is no emoji
//   Emoji::emojiString(QStringLiteral("hi 👋 there 🎉")); // "👋🎉"
//   Emoji::flagEmoji(QStringLiteral("de"));            // "🇩🇪"
//
// A character is an emoji when its first scalar has the Unicode Emoji property and is U+238D
// or above, or when it has several scalars and the first has the Emoji property (keycaps,
// variation selectors, modifiers, joined sequences).

#include <QList>
#include <QString>
#include <QStringList>

namespace plimsworth::Emoji {

// `character` is one grapheme cluster.
bool isSimpleEmoji(QStringView character);
bool isCombinedIntoEmoji(QStringView character);
bool isEmoji(QStringView character);

bool containsEmoji(const QString& text);
// Exactly one character, and it is an emoji.
bool isSingleEmoji(const QString& text);
// Not empty, and every character is an emoji.
bool containsOnlyEmoji(const QString& text);
// The emoji characters of the text, in order.
QStringList emojis(const QString& text);
QString emojiString(const QString& text);
// Every scalar of every emoji character, in order.
QList<char32_t> emojiScalars(const QString& text);

// The text upper-cased, each scalar moved up by 0x1F1A5 so that A to Z become the regional
// indicator letters: a two-letter region code becomes its flag. Scalars that would pass
// U+10FFFF are left out.
QString flagEmoji(const QString& text);

} // namespace plimsworth::Emoji
