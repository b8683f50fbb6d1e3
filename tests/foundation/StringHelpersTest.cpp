/*
 * Pins down the Unicode behaviour of the string helpers, from counting and case mapping to
 * searching, editing and value conversion. Most tests walk a local table that pairs an input with
 * a hand-written result; u() turns the UTF-16 literals into QString and show() puts the text into
 * the failure message. Where two helpers answer the same question, one is checked against the
 * other on the same text.
 */
#include "foundation/StringHelpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <thread>
#include <vector>

using namespace plimsworth;
namespace S = plimsworth::StringHelpers;
using Enum = StringEnumerationOptions;
using Compare = StringCompareOptions;

namespace {

// Reads up to the terminating null, as no length is passed, so a table text cannot contain U+0000.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

std::string show(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(StringCounting, CountsPerUnit)
{
    const struct {
        const char16_t* text;
        // Words follow word boundaries, not spaces: "don't stop 3.14 e-mail" gives 5, as don't and
        // 3.14 stay whole while the hyphen parts e and mail. Characters are grapheme clusters: the
        // row with two emoji has 18 UTF-16 units but counts as 7.
        qsizetype sentences, lines, words, paragraphs, characters;
    } cases[] = {
        { u"", 0, 0, 0, 0, 0 }, { u"One. Two.", 2, 1, 2, 1, 9 },
        { u"a\nb", 2, 2, 2, 2, 3 }, // a paragraph separator ends a sentence
        { u"alpha beta  gamma", 1, 1, 3, 1, 17 }, { u"a\n", 1, 1, 1, 1, 2 }, // a closing terminator opens no new line
        { u"\n", 1, 1, 0, 1, 1 }, { u"a\r\nb", 2, 2, 2, 2, 3 }, // CR LF is one terminator and one character
        { u"a\rb\u0085c", 3, 3, 3, 3, 5 },
        { u"a\u2028b", 2, 2, 2, 1, 3 }, // a line separator ends a line, not a paragraph
        { u"a\u2029b", 2, 2, 2, 2, 3 }, { u"   ", 1, 1, 0, 1, 3 },
        { u"Hello, world! How are you? Fine.", 3, 1, 6, 1, 32 }, { u"don't stop 3.14 e-mail", 1, 1, 5, 1, 22 },
        { u"--- ... !!!", 1, 1, 0, 1, 11 }, // punctuation is not a word
        { u"e\u0301t\u00E9 👍🏽 👨‍👩‍👧", 1, 1, 1, 1, 7 }, // clusters, not UTF-16 units
        { u"日本語のテキスト", 1, 1, 3, 1, 8 }, // words of scripts without spaces
    };
    for (const auto& c : cases) {
        const QString text = u(c.text);
        EXPECT_EQ(S::countSubstrings(text, Enum::bySentences), c.sentences) << show(text);
        EXPECT_EQ(S::countSubstrings(text, Enum::byLines), c.lines) << show(text);
        EXPECT_EQ(S::countSubstrings(text, Enum::byWords), c.words) << show(text);
        EXPECT_EQ(S::countSubstrings(text, Enum::byParagraphs), c.paragraphs) << show(text);
        EXPECT_EQ(S::countSubstrings(text, Enum::byComposedCharacterSequences), c.characters) << show(text);
        EXPECT_EQ(S::characterCount(text), c.characters) << show(text);
        // For these four units the fast count, the reversed walk and the localized variant may
        // work differently but must reach the same number.
        for (const std::uint32_t unit : { Enum::byLines, Enum::byParagraphs, Enum::byWords, Enum::bySentences }) {
            const qsizetype expected = S::countSubstrings(text, unit);
            EXPECT_EQ(S::fastCountSubstrings(text, unit), expected);
            EXPECT_EQ(S::countSubstrings(text, unit | Enum::reverse), expected);
            EXPECT_EQ(S::countSubstrings(text, unit | Enum::localized), expected) << show(text);
        }
    }
    EXPECT_EQ(S::countSubstrings(QStringLiteral("abc"), 9), 0); // an unknown unit reports nothing
}

TEST(StringCharacters, SplitsIntoGraphemeClusters)
{
    EXPECT_EQ(
        S::characters(u(u"ae\u0301🇩🇪👍🏽")), (QStringList { "a", u(u"e\u0301"), u(u"🇩🇪"), u(u"👍🏽") }));
    EXPECT_TRUE(S::characters(QString()).isEmpty());
}

// Compares two walks over the same text: forEachCharacter() reports start and end and serves as
// the reference, while forEachCharacterEnd() reports only the end and can be stopped by its
// callback's return value.
TEST(StringCharacters, TheQuickWalkFindsTheSameEndsAsTheBreakIterator)
{
    // Latin runs walked quickly next to marks, joiners, flags, CR LF and scripts of their own.
    const char16_t* texts[] = { u"plain ascii, tabs\tand\nbreaks", u"e\u0301te\u0301 ae\u0301b", u"a\r\nb\r\rc\n\r",
        u"x\u200Dy 👨‍👩‍👧 👍🏽!", u"🇩🇪🇫🇷a🇩", u"日本語のテキスト, and", u"\u0915\u094D\u0937a",
        u"\u00E9\u0300\u00FF", u"\u0300leading mark", u"\U0001F600" };
    for (const char16_t* raw : texts) {
        const QString text = u(raw);
        std::vector<qsizetype> expected;
        S::forEachCharacter(text, [&](qsizetype, qsizetype end) { expected.push_back(end); });
        std::vector<qsizetype> walked;
        S::forEachCharacterEnd(text, [&](qsizetype end) {
            walked.push_back(end);
            return true;
        });
        EXPECT_EQ(walked, expected) << show(text);
        // It stops when asked.
        std::vector<qsizetype> first;
        S::forEachCharacterEnd(text, [&](qsizetype end) {
            first.push_back(end);
            // Evaluated after the push, so it is true after the first end and false after the
            // second, which must be the last one reported.
            return first.size() < 2;
        });
        // The emoji-only text has a single cluster, so the expected prefix is capped at the list's
        // size; begin() + 2 would lie past its end.
        EXPECT_EQ(
            first, std::vector<qsizetype>(expected.begin(), expected.begin() + std::min<size_t>(2, expected.size())))
            << show(text);
    }
}

TEST(StringCase, FullLocaleIndependentMappings)
{
    const struct {
        const char16_t* text;
        const char16_t* upper;
        const char16_t* lower;
        // A word starts after white space only, so o'neil becomes O'neil and well-known becomes
        // Well-known. Later letters are lowered, which turns mcDONALD into Mcdonald, and the white
        // space stays as it was.
        const char16_t* capitalized;
    } cases[] = {
        { u"", u"", u"", u"" },
        { u"hello wORLD", u"HELLO WORLD", u"hello world", u"Hello World" },
        { u"straße", u"STRASSE", u"straße", u"Straße" },
        { u"ΟΔΟΣ", u"ΟΔΟΣ", u"οδος", u"Οδος" }, // final sigma
        { u"  two\twords\nhere  ", u"  TWO\tWORDS\nHERE  ", u"  two\twords\nhere  ", u"  Two\tWords\nHere  " },
        { u"mcDONALD o'neil well-known", u"MCDONALD O'NEIL WELL-KNOWN", u"mcdonald o'neil well-known",
            u"Mcdonald O'neil Well-known" },
        { u"ǆemal", u"ǄEMAL", u"ǆemal", u"ǅemal" }, // title case, not upper case
        { u"istanbul İ", u"ISTANBUL İ", u"istanbul i\u0307", u"Istanbul İ" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::uppercased(u(c.text)), u(c.upper)) << show(u(c.text));
        EXPECT_EQ(S::lowercased(u(c.text)), u(c.lower)) << show(u(c.text));
        EXPECT_EQ(S::capitalized(u(c.text)), u(c.capitalized)) << show(u(c.text));
    }
}

// Both helpers change the first grapheme cluster at most, so hELLO becomes HELLO, not Hello. After
// a leading space or digit no later letter is sought.
TEST(StringCase, FirstLetter)
{
    const struct {
        const char16_t* text;
        const char16_t* lowering;
        // Title case decides here, not upper case: ßa gives Ssa, with one capital, and the digraph
        // ǆ becomes ǅ.
        const char16_t* capitalizing;
    } cases[] = {
        { u"Hello World", u"hello World", u"Hello World" },
        { u"ÉCOLE", u"éCOLE", u"ÉCOLE" },
        { u"", u"", u"" },
        { u" Hello", u" Hello", u" Hello" },
        { u"1st", u"1st", u"1st" },
        { u"E\u0301COLE", u"e\u0301COLE", u"E\u0301COLE" }, // the whole first cluster
        { u"İi", u"i\u0307i", u"İi" }, // one letter may map to two scalars
        { u"hELLO", u"hELLO", u"HELLO" },
        { u"ßa", u"ßa", u"Ssa" },
        { u"ǆa", u"ǆa", u"ǅa" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::lowercasingFirstLetter(u(c.text)), u(c.lowering)) << show(u(c.text));
        EXPECT_EQ(S::capitalizingFirstLetter(u(c.text)), u(c.capitalizing)) << show(u(c.text));
    }
}

// With no options the search compares whole characters under canonical equivalence, so both
// spellings of é match each other but a bare e does not match é. An empty search text or an
// invalid pattern counts as not found.
TEST(StringSearch, Contains)
{
    const struct {
        const char16_t* text;
        const char16_t* other;
        // A bit mask. The anchored flag ties the match to the start of the text, and adding
        // backwards ties it to the end: abc in xabc fails with the first alone and succeeds with
        // both. The regular expression rows follow the same rule.
        std::uint32_t options;
        bool expected;
    } cases[] = {
        { u"hello world", u"o w", 0, true },
        { u"hello", u"", 0, false },
        { u"", u"a", 0, false },
        { u"Hello", u"hello", 0, false },
        { u"Hello", u"hello", Compare::caseInsensitive, true },
        { u"STRASSE", u"straße", Compare::caseInsensitive, true },
        { u"caf\u00E9", u"cafe\u0301", 0, true }, // canonically equivalent forms
        { u"cafe\u0301", u"caf\u00E9", 0, true },
        { u"caf\u00E9", u"cafe\u0301", Compare::literal, false },
        { u"caf\u00E9", u"cafe", 0, false }, // never half a character
        { u"caf\u00E9", u"cafe", Compare::diacriticInsensitive, true },
        { u"CAF\u00C9", u"cafe", Compare::diacriticInsensitive | Compare::caseInsensitive, true },
        { u"\uAC01", u"\uAC00", 0, false }, // 각 does not contain 가
        { u"👍🏽", u"👍", 0, false },
        { u"🇩🇪🇫🇷", u"🇪🇫", 0, false },
        { u"🇩🇪🇫🇷", u"🇫🇷", 0, true },
        { u"ＡＢＣ", u"ABC", 0, false },
        { u"ＡＢＣ", u"ABC", Compare::widthInsensitive, true },
        { u"abcabc", u"abc", Compare::anchored, true },
        { u"xabc", u"abc", Compare::anchored, false },
        { u"xabc", u"abc", Compare::anchored | Compare::backwards, true },
        { u"a1b22", u"\\d{2}", Compare::regularExpression, true },
        { u"a1b2", u"\\d{2}", Compare::regularExpression, false },
        { u"ABC", u"b", Compare::regularExpression | Compare::caseInsensitive, true },
        { u"abc", u"[", Compare::regularExpression, false },
        { u"12ab", u"\\d+", Compare::regularExpression | Compare::anchored, true },
        { u"ab12", u"\\d+", Compare::regularExpression | Compare::anchored, false },
        { u"ab12", u"\\d+", Compare::regularExpression | Compare::anchored | Compare::backwards, true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::contains(u(c.text), u(c.other), c.options), c.expected)
            << show(u(c.text)) << " / " << show(u(c.other)) << " options " << c.options;
    }
    EXPECT_TRUE(S::containsIgnoringCase(QStringLiteral("Brindlet"), QStringLiteral("DLE")));
    EXPECT_TRUE(S::matchesRegex(QStringLiteral("v1.2.3"), QStringLiteral("\\d+\\.\\d+")));
    EXPECT_FALSE(S::matchesRegex(QStringLiteral("v1"), QStringLiteral("(")));
}

TEST(StringSearch, AnyContains)
{
    EXPECT_TRUE(S::anyContains({ "foo", "bar" }, QStringLiteral("a foobar")));
    EXPECT_FALSE(S::anyContains({ "foo" }, QStringLiteral("fo")));
    EXPECT_FALSE(S::anyContains({}, QStringLiteral("anything")));
    EXPECT_FALSE(S::anyContains({ "" }, QStringLiteral("anything")));
    // An empty entry matches nothing, but it does not stop the entries after it from being tried.
    EXPECT_TRUE(S::anyContains({ "", "thing" }, QStringLiteral("anything")));
    EXPECT_TRUE(S::anyContains({ u(u"e\u0301") }, u(u"caf\u00E9")));
}

TEST(StringEditing, TrimRemoveKeepReplace)
{
    // White space is meant in the Unicode sense, so the no-break space, the ideographic space and
    // the paragraph separator go too.
    EXPECT_EQ(S::trimmed(u(u" \t\n\u00A0\u3000 a b \r\n\u2029")), QStringLiteral("a b"));
    EXPECT_EQ(S::trimmed(QStringLiteral(" \n ")), QString());
    EXPECT_EQ(S::trimmed(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(S::replacingSmartSingleQuotes(u(u"it’s ‘fine’ “quoted”")), u(u"it's 'fine' “quoted”"));
    EXPECT_EQ(S::removingCharacters(QStringLiteral("a-b_c-d"), QStringLiteral("-_")), QStringLiteral("abcd"));
    EXPECT_EQ(S::removingCharacters(u(u"x😀y😀"), u(u"😀")), QStringLiteral("xy"));
    EXPECT_EQ(S::removingCharacters(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(S::keepingCharacters(QStringLiteral("+1 (555) 010-9999"), CharacterSet::decimalDigits()),
        QStringLiteral("15550109999"));
    EXPECT_EQ(S::keepingCharacters(u(u"a1 é😀"), CharacterSet::letters()), u(u"aé"));
}

// Separators go between groups and not after the last, so abcdef in twos gets two spaces and abcde
// ends in a group of one.
TEST(StringEditing, InsertingEveryNCharacters)
{
    const struct {
        const char16_t* text;
        // The sign is ignored, so -2 groups like 2. Zero would mean groups of no characters, and
        // the text comes back unchanged.
        qsizetype every;
        const char16_t* expected;
    } cases[] = {
        { u"abcdef", 2, u"ab cd ef" }, { u"abc", 1, u"a b c" }, { u"abcdef", 0, u"abcdef" }, { u"abc", -1, u"a b c" },
        { u"abcdef", -2, u"ab cd ef" }, { u"abcde", 2, u"ab cd e" }, { u"", 2, u"" }, { u"a", 1, u"a" },
        { u"😀😀é\u0301x", 2, u"😀😀 é\u0301x" }, // characters, not UTF-16 units
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::inserting(u(c.text), QStringLiteral(" "), c.every), u(c.expected)) << c.every;
    }
}

TEST(StringValues, BoolAndAlphanumeric)
{
    // Letter case is ignored, yet the whole text must match; the next list shows that surrounding
    // spaces are not trimmed.
    for (const char* yes : { "1", "yes", "true", "TRUE", "Yes", "tRuE" }) {
        EXPECT_TRUE(S::boolValue(QString::fromLatin1(yes))) << yes;
    }
    for (const char* no : { "on", "y", "0", "", " true", "true ", "false", "yes!" }) {
        EXPECT_FALSE(S::boolValue(QString::fromLatin1(no))) << no;
    }
    EXPECT_TRUE(S::isAlphanumeric(QString()));
    EXPECT_TRUE(S::isAlphanumeric(QStringLiteral("abc123")));
    EXPECT_TRUE(S::isAlphanumeric(u(u"e\u0301\u00E9٣Ж")));
    EXPECT_FALSE(S::isAlphanumeric(QStringLiteral("abc-123")));
    EXPECT_FALSE(S::isAlphanumeric(QStringLiteral("a b")));
    EXPECT_FALSE(S::isAlphanumeric(u(u"a😀")));
}

TEST(StringValues, Base64)
{
    EXPECT_EQ(S::base64Encoded(QStringLiteral("hello")), QStringLiteral("aGVsbG8="));
    EXPECT_EQ(S::base64Encoded(QString()), QString());
    // The text is encoded from its UTF-8 form: two bytes for é and four for the emoji fill two
    // groups of three, so no padding follows.
    EXPECT_EQ(S::base64Encoded(u(u"é😀")), QStringLiteral("w6nwn5iA"));
    // A high surrogate without its partner has no valid UTF-8 form, so the encoder returns the
    // text itself and not the encoding of a replacement character.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    EXPECT_EQ(S::base64Encoded(lone), lone);

    const struct {
        const char* text;
        const char16_t* expected; // nullptr: the text comes back unchanged
    } cases[] = {
        { "aGVsbG8=", u"hello" },
        { "w6nwn5iA", u"é😀" },
        { "", u"" },
        { "aGVsbG8", nullptr }, // missing padding
        { "aGVs bG8=", nullptr }, // white space
        { "aGVsbG8=\n", nullptr },
        { "aGV*bG8=", nullptr },
        { "aGVsbA===", nullptr },
        { "aG=sbG8=", nullptr }, // data after padding
        { "/w==", nullptr }, // byte 0xFF is not UTF-8
        { "wKA=", nullptr }, // an overlong encoding
        { "not base64!", nullptr },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Decoding is all or nothing: if the Base64 is malformed or its bytes are not valid UTF-8,
        // the caller gets the whole input back.
        EXPECT_EQ(S::base64Decoded(text), c.expected ? u(c.expected) : text) << c.text;
    }
    EXPECT_EQ(S::base64Decoded(u(u"ü===")), u(u"ü===")); // not even Latin-1 Base64
}

// detectedURL() accepts a text only if the whole of it is one link, so a leading space or a
// closing full stop gives no value. A scheme is not required, and none may be added to the result.
TEST(StringValues, Urls)
{
    const struct {
        const char* text;
        bool detected;
    } cases[] = {
        { "https://example.com/a?b=c#d", true },
        { "http://localhost:8080", true },
        { "ftp://files.example.org/x.zip", true },
        { "www.example.com", true },
        { "example.com/path", true },
        { "mailto:someone@example.com", true },
        { "someone@example.com", true },
        { "see https://example.com", false },
        { "https://example.com and more", false },
        { "https://example.com.", false },
        { "(https://example.com)", false },
        { " https://example.com", false },
        { "", false },
        { "hello", false },
        { "just words here", false },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const auto found = S::detectedURL(text);
        EXPECT_EQ(found.has_value(), c.detected) << c.text;
        if (found) {
            EXPECT_EQ(found->toString(), text) << c.text;
        }
    }
    EXPECT_EQ(S::url(QStringLiteral("https://example.com/x"))->host(), QStringLiteral("example.com"));
    EXPECT_FALSE(S::url(QString()));
    EXPECT_FALSE(S::url(QStringLiteral("http://exa mple.com")));
}

TEST(StringValues, DigestsAndBytes)
{
    EXPECT_EQ(S::sha256(QString()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(S::sha256(QStringLiteral("abc")),
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{64}$"));
    for (const char16_t* text : { u"", u"a", u"héllo 😀", u"https://example.com/image.png" }) {
        EXPECT_TRUE(lowerHex.match(S::sha256(u(text))).hasMatch());
    }
    EXPECT_EQ(S::utf8Data(u(u"é")), QByteArray("\xC3\xA9"));
    EXPECT_EQ(S::localized(QStringLiteral("Copied")), QStringLiteral("Copied"));
}

TEST(StringCounting, CountsOnSeveralThreadsAtOnce)
{
    // The word counter runs off the main thread; counting must share no state between calls.
    const QString text = QStringLiteral("One two, three. Four five six!\nSeven.\n\n").repeated(2000);
    const qsizetype words = S::countSubstrings(text, Enum::byWords);
    const qsizetype sentences = S::countSubstrings(text, Enum::bySentences);
    // The threads only count mismatches, and the main thread asserts after joining them; the
    // counter is atomic because several threads may raise it together.
    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                // The comparison with text.size() holds because the text is ASCII with bare line
                // feeds, where each UTF-16 unit is one character; a CR LF pair would break it.
                if (S::countSubstrings(text, Enum::byWords) != words
                    || S::countSubstrings(text, Enum::bySentences) != sentences
                    || S::characterCount(text) != text.size()) {
                    ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) {
        // The threads refer to local variables of this test, so they must end before it does;
        // destroying a std::thread that is still joinable would also terminate the program.
        thread.join();
    }
    // Seven words per copy times 2000 copies. Without this check, a counter that is wrong in the
    // same way on each thread would pass.
    EXPECT_EQ(words, 14000);
    EXPECT_EQ(mismatches.load(), 0);
}
