// The pure conversions of the Unescape Backslash, Text Case, Base64, URL, Hash and Number Base
// tools.
#include "tools/text/ToolBase64Manager.h"
#include "tools/text/ToolHashManager.h"
#include "tools/text/ToolNumberBaseManager.h"
#include "tools/text/ToolTextCaseManager.h"
#include "tools/text/ToolURLManager.h"
#include "tools/text/ToolUnescapeBackslashManager.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brindlet;
using Transform = ToolTextCaseManager::Transform;
using Hash = ToolHashManager::Hash;

namespace {

// Builds a QString from a UTF-16 literal, which keeps accents, emoji and combining marks
// independent of the narrow character set. Reading stops at the first null, so a text holding a
// null character has to be built another way.
QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// --- Unescape Backslash ----------------------------------------------------------------------

TEST(UnescapeBackslash, ReplacesEachKnownEscapeInOneLeftToRightScan)
{
    // Input and expected text are written as C++ literals, so a doubled backslash in the source is
    // a single one in the data. The row with four backslashes before the closing quote therefore
    // tests two.
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        { QString(), QString() },
        { u(u"a\\tb\\nc"), u(u"a\tb\nc") },
        { u(u"\\\"quoted\\\""), u(u"\"quoted\"") },
        { u(u"it\\'s\\r\\n"), u(u"it's\r\n") },
        { u(u"\\0"), QString(QChar(0)) }, // one null character, not an empty text
        { u(u"\\\\"), u(u"\\") },
        { u(u"\\\\\\\\"), u(u"\\\\") },
        { u(u"\\\\n"), u(u"\\n") }, // an escaped backslash, then a plain n
        { u(u"\\\\\\n"), u(u"\\\n") },
        { u(u"\\x41 \\u{41} \\q"), u(u"\\x41 \\u{41} \\q") }, // not in the table: unchanged
        { u(u"end\\"), u(u"end\\") }, // a trailing backslash stays
        { u(u"é\\t😀"), u(u"é\t😀") },
    };
    for (const auto& c : cases) {
        // A single scan matters for backslash, backslash, n: the first two are consumed as a pair
        // and give one backslash, and the n is then read alone. Replacing the line break escape in
        // a pass of its own would wrongly find one in the last two characters.
        EXPECT_EQ(ToolUnescapeBackslashManager::unescaped(c.input), c.expected) << c.input.toStdString();
    }
    // The seven are the escapes for tab, line feed, carriage return, null, double quote, single
    // quote and the backslash itself. A new entry in the table has to be added to the cases above
    // as well.
    EXPECT_EQ(ToolUnescapeBackslashManager::replacements().size(), 7);
}

// Input and output are separate state, joined by an explicit call. Setting the input neither
// converts it nor clears an older result.
TEST(UnescapeBackslash, OutputChangesOnlyWhenAsked)
{
    ToolUnescapeBackslashManager manager;
    manager.setInput(u(u"a\\nb"));
    EXPECT_EQ(manager.output(), QString());
    manager.unescape();
    EXPECT_EQ(manager.output(), u(u"a\nb"));
    // Repeating the call on an unchanged input leaves the same output.
    manager.unescape();
    EXPECT_EQ(manager.output(), u(u"a\nb"));
    manager.setInput(u(u"other"));
    // The old result stays although it no longer belongs to the input, until unescape is called
    // again.
    EXPECT_EQ(manager.output(), u(u"a\nb"));
}

// --- Text Case --------------------------------------------------------------------------------

TEST(TextCase, RawValuesAreTheButtonTitlesInOrder)
{
    ToolTextCaseManager manager;
    // The order is part of the contract: the page finds the button of a transform by the number of
    // its enumerator, so titles and enumerators have to stay in step.
    EXPECT_EQ(manager.choiceTitles(),
        (QStringList { "None", "UPPER CASE", "lower case", "snake_case", "camelCase", "Title Case", "CONSTANT_CASE",
            "kebab-case", "COBOL-CASE", "Strikethrough", "Reverse" }));
    EXPECT_EQ(manager.transform(), Transform::none);
    EXPECT_EQ(ToolTextCaseManager::transform(QStringLiteral("kebab-case")), Transform::kebabCase);
    // The lookup by title is exact, including case, and gives an empty optional for an unknown
    // title instead of falling back to none.
    EXPECT_EQ(ToolTextCaseManager::transform(QStringLiteral("Kebab-Case")), std::nullopt);
}

TEST(TextCase, ConvertsByEachStyle)
{
    // The styles differ in how they treat white space. Those that join words drop leading,
    // trailing and repeated spaces, while the title style keeps them in place.
    const struct {
        Transform transform;
        QString input;
        QString expected;
    } cases[] = {
        { Transform::none, u(u"  Mixed Text "), u(u"  Mixed Text ") },
        { Transform::uppercase, u(u"straße ǆ"), u(u"STRASSE Ǆ") }, // full mappings
        { Transform::lowercase, u(u"İSTANBUL ÀB"), u(u"i̇stanbul àb") }, // locale-independent
        { Transform::snakeCase, u(u"  Hello  big World "), u(u"hello_big_world") },
        { Transform::camelCase, u(u"hello world"), u(u"helloWorld") },
        { Transform::camelCase, u(u"HELLO WORLD"), u(u"helloWorld") }, { Transform::camelCase, u(u"    "), QString() },
        { Transform::titleCase, u(u"hELLO  wORLD\nnext line"), u(u"Hello  World\nNext Line") },
        { Transform::constantCase, u(u"max retry count"), u(u"MAX_RETRY_COUNT") },
        { Transform::kebabCase, u(u"one two\nthree four"), u(u"one-two\nthree-four") },
        { Transform::kebabCase, u(u"tab\tinside"), u(u"tab\tinside") }, // tabs do not split words
        { Transform::cobolCase, u(u"data division"), u(u"DATA-DIVISION") },
        { Transform::strikeThrough, u(u"ab"), u(u"a\u0336b\u0336") },
        { Transform::strikeThrough, u(u"a b\r\n"), u(u"a\u0336 \u0336b\u0336\r\n\u0336") }, // CR LF is one
        { Transform::reverse, u(u"abc"), u(u"cba") },
        { Transform::reverse, u(u"e\u0301x👩‍💻\r\n"), u(u"\r\n👩‍💻xe\u0301") }, // whole clusters
    };
    for (const auto& c : cases) {
        // For snake case, "  Hello  big World " splits at spaces into Hello, big and World, with
        // the empty pieces dropped, and becomes hello_big_world. Line breaks are kept outside the
        // joining, so two lines in kebab case stay two lines. Strikethrough appends U+0336 to each
        // visible character, which is why a base letter and its accent have to be handled as one
        // unit, as in reverse.
        EXPECT_EQ(ToolTextCaseManager::converted(c.transform, c.input), c.expected)
            << ToolTextCaseManager::rawValue(c.transform).toStdString() << ": " << c.input.toStdString();
    }
    // Empty input is checked for each transform, because code that capitalises a first letter or
    // drops a last separator is easily wrong when there is none.
    for (Transform transform : ToolTextCaseManager::allCases()) {
        EXPECT_EQ(ToolTextCaseManager::converted(transform, QString()), QString());
    }
}

// There are two ways in: convert takes a text and returns the result, while update applies the
// same transform to the stored input and stores the output.
TEST(TextCase, ConvertReadsTheChosenTransform)
{
    ToolTextCaseManager manager;
    manager.setTransform(Transform::constantCase);
    EXPECT_EQ(manager.convert(QStringLiteral("a b")), QStringLiteral("A_B"));
    manager.setInput(QStringLiteral("x y"));
    manager.update();
    EXPECT_EQ(manager.output(), QStringLiteral("X_Y"));
}

// --- Base64 ------------------------------------------------------------------------------------

TEST(Base64, EncodesTheUtf8BytesPaddedOnOneLine)
{
    // The padding follows from the UTF-8 byte count, not the character count. One byte gives two
    // digits and two equal signs, three bytes give four digits with none. "héllo" has five
    // characters but six bytes, hence eight digits without padding.
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        { QString(), QString() },
        { u(u"a"), u(u"YQ==") },
        { u(u"ab"), u(u"YWI=") },
        { u(u"abc"), u(u"YWJj") },
        { u(u"héllo"), u(u"aMOpbGxv") },
        { u(u"😀"), u(u"8J+YgA==") },
        { QString(100, QLatin1Char('x')), QString::fromLatin1(QByteArray(100, 'x').toBase64()) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolBase64Manager::encoded(c.input), c.expected) << c.input.toStdString();
        // Each row is also read backwards, so the decoder must restore the very text, including
        // the empty one.
        EXPECT_EQ(ToolBase64Manager::decoded(c.expected), c.input) << c.expected.toStdString();
    }
    // 100 bytes make 34 groups of four, or 136 characters, which is well past the 76 at which
    // line-wrapping encoders break.
    EXPECT_FALSE(ToolBase64Manager::encoded(QString(100, QLatin1Char('x'))).contains(QLatin1Char('\n')));
}

// The decoder has two stages that can refuse: the Base64 form itself, and then the decoded bytes,
// which have to be valid UTF-8 to become text.
TEST(Base64, DecodingIsStrict)
{
    // Most rows are small variations of YQ==, the valid form of "a", so that each differs from
    // accepted input in one respect.
    const QString invalid[] = {
        u(u"YQ==\n"), // a trailing line break
        u(u"YQ"), // padding missing
        u(u"YQ="), u(u"Y Q=="),
        u(u"YQ=a"), // "=" before the end
        u(u"Y==="), u(u"===="),
        u(u"YW-j"), // the URL-safe alphabet
        u(u"YW_j"), u(u"YWJjé==="),
        u(u"/w=="), // the byte FF: not UTF-8
        u(u"wyg="), // C3 28: a broken sequence
    };
    for (const QString& text : invalid) {
        // Comparing with nullopt tells a refusal apart from an empty text, which is a valid
        // result.
        EXPECT_EQ(ToolBase64Manager::decoded(text), std::nullopt) << text.toStdString();
    }
    // What the base64 command writes: lines of 76 characters and a final line break.
    const QString wrapped = QString::fromLatin1(QByteArray(80, 'x').toBase64()).insert(76, QLatin1Char('\n')) + u'\n';
    // 80 bytes encode to 108 characters, so the text holds one break after the 76th and one at the
    // end.
    EXPECT_EQ(ToolBase64Manager::decoded(wrapped), std::nullopt);
    // With both breaks removed the same digits decode, which shows that the breaks alone caused
    // the refusal.
    EXPECT_EQ(ToolBase64Manager::decoded(QString(wrapped).remove(QLatin1Char('\n'))), QString(80, QLatin1Char('x')));
    // No digits are the valid encoding of no bytes, so this gives an empty text and not nullopt.
    EXPECT_EQ(ToolBase64Manager::decoded(QString()), QString());
}

// A refusal has to replace the earlier result. If the old output stayed, it would look like the
// decoding of the new input.
TEST(Base64, DecoderFailureGivesAnEmptyOutput)
{
    ToolBase64Manager manager;
    manager.setMode(CodingMode::decoder);
    // A good conversion comes first, so that there is an output for the failure to clear.
    manager.setInput(QStringLiteral("aGk="));
    manager.update();
    EXPECT_EQ(manager.output(), QStringLiteral("hi"));
    manager.setInput(QStringLiteral("aGk"));
    // convert reports the failure as nullopt, and update turns that into an empty output. Callers
    // that need to tell failure from an empty result therefore have to use convert.
    EXPECT_EQ(manager.convert(manager.input()), std::nullopt);
    manager.update();
    EXPECT_EQ(manager.output(), QString());
    // Switching back encodes the same input; the output is not swapped into the input.
    manager.setMode(CodingMode::encoder);
    manager.update();
    EXPECT_EQ(manager.output(), QStringLiteral("YUdr"));
    EXPECT_EQ(manager.input(), QStringLiteral("aGk"));
}

// --- URL ---------------------------------------------------------------------------------------

TEST(URL, EncodesAllButTheHostCharactersAsUpperCaseHex)
{
    // Characters are encoded byte by byte after conversion to UTF-8, so one emoji gives four
    // escapes. The fourth row lists the characters that pass through unchanged; the rows around it
    // hold ones that do not, such as the slash and the question mark.
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        { QString(), QString() },
        { u(u"a b/c"), u(u"a%20b%2Fc") },
        { u(u"key=value&x:[y]"), u(u"key=value&x:[y]") },
        { u(u"AZaz09-._~!$&'()*+,;=:[]"), u(u"AZaz09-._~!$&'()*+,;=:[]") },
        { u(u"?#@"), u(u"%3F%23%40") },
        { u(u"\"%<>\\^`{|}"), u(u"%22%25%3C%3E%5C%5E%60%7B%7C%7D") },
        { u(u"50%"), u(u"50%25") }, // encoding twice encodes the percent signs again
        { u(u"\t\n"), u(u"%09%0A") },
        { u(u"é€😀"), u(u"%C3%A9%E2%82%AC%F0%9F%98%80") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolURLManager::encoded(c.input), c.expected) << c.input.toStdString();
        // The percent sign has to be encoded itself for this to hold: "50%" left alone would end
        // in an incomplete escape and be refused here.
        EXPECT_EQ(ToolURLManager::decoded(c.expected), c.input) << c.expected.toStdString();
    }
}

TEST(URL, DecodingIsAStrictPercentScan)
{
    // Either case of hex digit is accepted when decoding, although the encoder writes upper case.
    EXPECT_EQ(ToolURLManager::decoded(u(u"%2f%2F")), u(u"//"));
    EXPECT_EQ(ToolURLManager::decoded(u(u"a+b")), u(u"a+b")); // a plus sign stays
    EXPECT_EQ(ToolURLManager::decoded(u(u"é %41")), u(u"é A")); // other characters stand for themselves
    // Two kinds of refusal are mixed here. A percent sign needs two hex digits directly after it,
    // and the bytes gathered from the whole text must then form valid UTF-8.
    const QString invalid[] = {
        u(u"%"), u(u"100%"), u(u"%4"), u(u"%4g"), u(u"%G1"), u(u"% 41"),
        u(u"%FF"), // not UTF-8
        u(u"%C3"), // a sequence cut short
        u(u"%C3%28"),
        u(u"%ED%A0%80"), // an encoded surrogate
    };
    for (const QString& text : invalid) {
        // One bad escape refuses the whole text, so "100%" does not come back partly decoded or
        // unchanged.
        EXPECT_EQ(ToolURLManager::decoded(text), std::nullopt) << text.toStdString();
    }
}

// --- Hash --------------------------------------------------------------------------------------

TEST(Hash, KnownAnswerDigestsInUpperCaseHex)
{
    // The expected values are the widely published digests of the empty text and of "abc", so the
    // test does not depend on a second implementation. The none row passes its text through
    // without hashing or changing it.
    const struct {
        Hash hash;
        QString input;
        QString expected;
    } cases[] = {
        { Hash::md5, QString(), u(u"D41D8CD98F00B204E9800998ECF8427E") },
        { Hash::md5, u(u"abc"), u(u"900150983CD24FB0D6963F7D28E17F72") },
        { Hash::sha1, QString(), u(u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709") },
        { Hash::sha1, u(u"abc"), u(u"A9993E364706816ABA3E25717850C26C9CD0D89D") },
        { Hash::sha256, QString(), u(u"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855") },
        { Hash::sha256, u(u"abc"), u(u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD") },
        { Hash::sha384, u(u"abc"),
            u(u"CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7") },
        { Hash::sha512, u(u"abc"),
            u(u"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D"
              u"4423643CE80E2A9AC94FA54CA49F") },
        { Hash::sha384, QString(),
            u(u"38B060A751AC96384CD9327EB1B1E36A21FDB71114BE07434C0CC7BF63F6E1DA274EDEBFE76F65FBD51AD2F14898B95B") },
        { Hash::sha512, QString(),
            u(u"CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B9"
              u"31BD47417A81A538327AF927DA3E") },
        { Hash::none, u(u"as typed\n"), u(u"as typed\n") },
    };
    for (const auto& c : cases) {
        // The digits are compared as text, so their case matters. Each byte gives two of them: 32
        // for MD5 and 128 for SHA512.
        EXPECT_EQ(ToolHashManager::digest(c.hash, c.input), c.expected)
            << ToolHashManager::rawValue(c.hash).toStdString();
    }
    // The UTF-8 bytes are hashed, and a trailing line break counts.
    EXPECT_EQ(ToolHashManager::digest(Hash::md5, u(u"é")), u(u"66DDCD97CFDEABB2F6FB8A999B4BC76F")); // C3 A9
    // The input is hashed without trimming, so a line break picked up by pasting gives a different
    // digest.
    EXPECT_NE(ToolHashManager::digest(Hash::md5, u(u"abc\n")), ToolHashManager::digest(Hash::md5, u(u"abc")));
    ToolHashManager manager;
    EXPECT_EQ(manager.choiceTitles(), (QStringList { "None", "MD5", "SHA1", "SHA256", "SHA384", "SHA512" }));
    // A new manager starts with none, so its output repeats the input until an algorithm is
    // chosen.
    EXPECT_EQ(manager.hash(), Hash::none);
}

// --- Number Base -------------------------------------------------------------------------------

TEST(NumberBase, ParsesStrictSignedSixtyFourBitNumbers)
{
    // The two limits are not mirror images: the minimum has a magnitude one greater than the
    // maximum, which makes it the hardest value to parse.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct {
        QString text;
        int radix;
        // An empty optional means that the text is refused. Zero could not serve for that, as it
        // is a valid number.
        std::optional<qint64> expected;
    } cases[] = {
        { u(u"255"), 10, 255 }, { u(u"+255"), 10, 255 }, { u(u"-10"), 10, -10 }, { u(u"FF"), 16, 255 },
        { u(u"ff"), 16, 255 }, { u(u"0007"), 8, 7 }, { u(u"11111111"), 2, 255 }, { u(u"9223372036854775807"), 10, max },
        { u(u"92233720368547758070"), 10, std::nullopt }, { u(u"9223372036854775808"), 10, std::nullopt },
        { u(u"-9223372036854775808"), 10, min }, { u(u"-9223372036854775809"), 10, std::nullopt },
        { u(u"7fffffffffffffff"), 16, max }, { u(u"8000000000000000"), 16, std::nullopt },
        { u(u"-8000000000000000"), 16, min }, { u(u"2"), 2, std::nullopt }, { u(u"8"), 8, std::nullopt },
        { u(u"g"), 16, std::nullopt }, { QString(), 10, std::nullopt }, { u(u"+"), 10, std::nullopt },
        { u(u"-"), 10, std::nullopt }, { u(u"12\n"), 10, std::nullopt }, { u(u" 12"), 10, std::nullopt },
        { u(u"0x1f"), 16, std::nullopt }, { u(u"1,000"), 10, std::nullopt }, { u(u"--1"), 10, std::nullopt },
        { u(u"١٢"), 10, std::nullopt }, // digits of another script
    };
    for (const auto& c : cases) {
        // 9223372036854775808 is one too large on its own but valid after a minus sign, so the
        // sign has to be known before the range is judged. In base 16, 8000000000000000 is refused
        // for the same reason: digits give a magnitude and are not read as a bit pattern with a
        // sign bit.
        EXPECT_EQ(ToolNumberBaseManager::parse(c.text, c.radix), c.expected) << c.text.toStdString();
    }
}

TEST(NumberBase, FormatsLowerCaseWithAMinusAndRoundTripsTheExtremes)
{
    EXPECT_EQ(ToolNumberBaseManager::format(255, 16), QStringLiteral("ff"));
    // Negative numbers are a minus sign and a magnitude, not two's complement: 10 is 1010 in
    // binary, so -10 is -1010.
    EXPECT_EQ(ToolNumberBaseManager::format(-10, 2), QStringLiteral("-1010"));
    EXPECT_EQ(ToolNumberBaseManager::format(0, 8), QStringLiteral("0"));
    for (qint64 value : { std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), qint64(-1) }) {
        for (int radix : { 2, 8, 10, 16 }) {
            // The minimum is the critical value, since negating it overflows a qint64. Both
            // directions have to handle it without forming its positive counterpart in that type.
            EXPECT_EQ(ToolNumberBaseManager::parse(ToolNumberBaseManager::format(value, radix), radix), value);
        }
    }
    EXPECT_EQ(
        ToolNumberBaseManager::format(std::numeric_limits<qint64>::min(), 16), QStringLiteral("-8000000000000000"));
    EXPECT_EQ(
        ToolNumberBaseManager::title(ToolNumberBaseManager::Base::base16), QStringLiteral("Hexadecimal (Base 16)"));
    EXPECT_EQ(ToolNumberBaseManager::title(ToolNumberBaseManager::Base::base2), QStringLiteral("Binary (Base 2)"));
    // A radix that has no row gives an empty optional instead of the nearest base.
    EXPECT_EQ(ToolNumberBaseManager::base(4), std::nullopt);
}

// Each base has its own text, and a conversion goes from one of them to the other three. The
// source keeps the user's spelling, so typing is not rewritten under the caret.
TEST(NumberBase, ConvertWritesTheOtherRowsAndNeverTheSource)
{
    using Base = ToolNumberBaseManager::Base;
    ToolNumberBaseManager manager;
    // Set before the connection is made, so that this write is not counted.
    manager.setText(Base::base16, QStringLiteral("FF"));
    int writes = 0;
    // The flag lets a listener tell writes of the conversion from edits by the user. Without it, a
    // listener that converts on each change would start again from the rows just written.
    QObject::connect(&manager, &ToolNumberBaseManager::basesChanged, [&] {
        EXPECT_TRUE(manager.isUpdating()); // the conversion's own writes
        ++writes;
    });
    manager.convert(Base::base16);
    // One signal for each of the other three rows, and none for the source.
    EXPECT_EQ(writes, 3);
    EXPECT_FALSE(manager.isUpdating());
    manager.convert(Base::base16);
    EXPECT_EQ(writes, 3); // the same source writes the same texts: no change
    // The setText calls below are not part of a conversion, so neither the flag check nor the
    // count applies to them.
    QObject::disconnect(&manager, nullptr, nullptr, nullptr);
    // The rows run from base 2 to base 16. The last still reads FF, although the formatter writes
    // ff, because it was the source.
    EXPECT_EQ(manager.bases(), (QStringList { "11111111", "377", "255", "FF" }));

    // Invalid, empty or out-of-range sources leave the other rows alone.
    for (const QString& text :
        { QStringLiteral("12a"), QString(), QStringLiteral("-"), QStringLiteral("9223372036854775808") }) {
        // Each of these texts stays in its own row while it is refused as a source, as a
        // half-typed number would.
        manager.setText(Base::base10, text);
        manager.convert(Base::base10);
        EXPECT_EQ(manager.text(Base::base16), QStringLiteral("FF")) << text.toStdString();
    }
    manager.setText(Base::base10, QStringLiteral("-10"));
    manager.convert(Base::base10);
    // Now base 16 is a target, so its FF is replaced by the formatter's lower case. Octal 12 is 8
    // + 2, hence -12.
    EXPECT_EQ(manager.bases(), (QStringList { "-1010", "-12", "-10", "-a" }));
}
