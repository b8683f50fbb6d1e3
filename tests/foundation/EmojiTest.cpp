/*
 * Checks emoji classification, flag building and the lookup from a language to a country against
 * fixed tables. Single characters are tested first, for the simple and the combined kind apart and
 * then for either. Whole strings follow, where the emoji are counted, picked out in order or
 * broken into scalars. The remaining tests are independent of these and of each other: they pin
 * the order of the identifier list and the country given for a language code.
 */
#include "foundation/Emoji.h"
#include "foundation/CountryLanguage.h"

#include <gtest/gtest.h>

using plimsworth::CountryLanguage;
namespace Emoji = plimsworth::Emoji;

namespace {

QString u(const char16_t* text)
{
    // Reads up to the terminating null; a character above U+FFFF becomes two QChars, a surrogate
    // pair.
    return QString::fromUtf16(text);
}

} // namespace

TEST(Emoji, CharacterTable)
{
    const struct {
        const char16_t* character;
        bool simple;
        bool combined;
    } cases[] = {
        { u"😀", true, false }, // one scalar above U+238D
        { u"1", false, false }, // digits carry the Emoji property but sit below U+238D
        { u"#", false, false },
        { u"*", false, false },
        { u"#\uFE0F\u20E3", false, true }, // keycap sequence
        { u"\u00A9", false, false }, // © alone
        { u"\u00A9\uFE0F", false, true }, // © with the emoji variation selector
        { u"1\u0301", false, true }, // a digit with a combining accent
        { u"👍🏽", true, true },
        { u"👨‍👩‍👧", true, true },
        { u"🇩🇪", true, true },
        { u"\u238C", false, false }, // just below the threshold
        { u"\u231A", false, false }, // ⌚ has the property but lies below U+238D
        { u"\u23E9", true, false }, // ⏩
        { u"a", false, false },
        { u"e\u0301", false, false },
        { u"", false, false },
    };
    for (const auto& c : cases) {
        const QString character = u(c.character);
        EXPECT_EQ(Emoji::isSimpleEmoji(character), c.simple) << character.toStdString();
        EXPECT_EQ(Emoji::isCombinedIntoEmoji(character), c.combined) << character.toStdString();
        // Being an emoji is exactly the union of the two kinds, so a row needs no third column:
        // "#" with its keycap is false and true, hence an emoji.
        EXPECT_EQ(Emoji::isEmoji(character), c.simple || c.combined) << character.toStdString();
    }
}

TEST(Emoji, TextMembers)
{
    EXPECT_FALSE(Emoji::containsEmoji(QString()));
    EXPECT_FALSE(Emoji::containsOnlyEmoji(QString()));
    EXPECT_FALSE(Emoji::isSingleEmoji(QString()));

    EXPECT_TRUE(Emoji::isSingleEmoji(u(u"👨‍👩‍👧")));
    // Two emoji are not a single one, though the family above, five scalars long, is.
    EXPECT_FALSE(Emoji::isSingleEmoji(u(u"👍👍")));
    EXPECT_FALSE(Emoji::isSingleEmoji(u(u"a👍")));
    EXPECT_TRUE(Emoji::containsOnlyEmoji(u(u"👍🏽🎉#\uFE0F\u20E3")));
    // The space between the emoji is enough to make the answer false.
    EXPECT_FALSE(Emoji::containsOnlyEmoji(u(u"👍 🎉")));
    EXPECT_FALSE(Emoji::containsEmoji(QStringLiteral("abc 123 #*")));

    const QString mixed = u(u"hi 👋 there 🎉!");
    EXPECT_TRUE(Emoji::containsEmoji(mixed));
    EXPECT_EQ(Emoji::emojis(mixed), (QStringList { u(u"👋"), u(u"🎉") }));
    EXPECT_EQ(Emoji::emojiString(mixed), u(u"👋🎉"));
    // The "x" is dropped, and the one flag yields its two regional indicators.
    EXPECT_EQ(Emoji::emojiScalars(u(u"x🇩🇪")), (QList<char32_t> { 0x1F1E9, 0x1F1EA }));
    EXPECT_EQ(Emoji::emojiScalars(u(u"👍🏽")), (QList<char32_t> { 0x1F44D, 0x1F3FD }));
}

TEST(Emoji, FlagFromRegionCode)
{
    // The code is uppercased first, then shifted by 0x1F1A5: "d" becomes "D", 0x44, and ends as
    // U+1F1E9.
    EXPECT_EQ(Emoji::flagEmoji(QStringLiteral("de")), u(u"\U0001F1E9\U0001F1EA"));
    EXPECT_EQ(Emoji::flagEmoji(QStringLiteral("DE")), u(u"🇩🇪"));
    EXPECT_EQ(Emoji::flagEmoji(QStringLiteral("az")), u(u"\U0001F1E6\U0001F1FF"));
    EXPECT_EQ(Emoji::flagEmoji(QString()), QString());
    // Every scalar is shifted, letters or not; what would pass U+10FFFF is left out.
    EXPECT_EQ(Emoji::flagEmoji(QStringLiteral("1")), u(u"\U0001F1D6"));
    // U+F0E5A shifts to exactly U+10FFFF and stays; U+F0E5B would become 0x110000 and is dropped,
    // while the letters around it are kept.
    EXPECT_EQ(Emoji::flagEmoji(u(u"a\U000F0E5A\U000F0E5Bb")), u(u"\U0001F1E6\U0010FFFF\U0001F1E7"));
}

TEST(CountryLanguage, Identifiers)
{
    const QStringList& all = CountryLanguage::identifiers();
    // Stops the test on a wrong size, since first() and last() must not be called on an empty
    // list.
    ASSERT_EQ(all.size(), 210);
    EXPECT_EQ(all.first(), QStringLiteral("af-ZA"));
    EXPECT_EQ(all.last(), QStringLiteral("zu-ZA"));
    // Also fails when both are missing, as -1 is then compared with -2.
    EXPECT_EQ(all.indexOf(QStringLiteral("en-US")), all.indexOf(QStringLiteral("en-029")) - 1);
}

TEST(CountryLanguage, CountryCodeForLanguage)
{
    const struct {
        const char* language;
        const char* country; // nullptr: none
    } cases[] = {
        { "de", "DE" },
        { "en", "US" },
        { "zh", "CN" },
        { "sr", "BA" },
        { "ms", "BN" },
        { "pt-BR", "PT" }, // the argument's region is ignored
        { "ar", "AE" },
        { "arn", "CL" },
        { "quz", "BO" },
        { "DE", nullptr }, // case-sensitive
        { "en_US", nullptr },
        { "", nullptr },
        { "xx", nullptr },
        { "-US", nullptr },
    };
    for (const auto& c : cases) {
        const auto country = CountryLanguage::countryCode(QString::fromLatin1(c.language));
        if (c.country) {
            // An empty optional never equals a string, so a missing country fails here without
            // being dereferenced.
            EXPECT_EQ(country, QString::fromLatin1(c.country)) << c.language;
        } else {
            EXPECT_EQ(country, std::nullopt) << c.language;
        }
    }
}
