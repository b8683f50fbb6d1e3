/*
 * Rewrites JSON text in a pretty and a compact form and checks the exact result, or the exact
 * complaint for text that is not valid. Tables of inputs are run through the UTF-8 functions and
 * again through the QString ones, since both have to agree. One test compares what is accepted
 * here with what the general JSON parser accepts. The last tests go through the shared manager,
 * which turns its input into an output on request and shows an error's message in the output's
 * place.
 */
#include "tools/text/JSONText.h"
#include "foundation/json/Json.h"
#include "tools/text/ToolJsonManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>

using namespace brindlet;

namespace {

// One input with both of its expected forms. The texts are UTF-8, written with \x escapes where a
// byte is not ASCII.
struct Case {
    const char* input;
    const char* pretty;
    const char* compact;
};

// Each input re-serialised both ways.
const Case kCases[] = {
    // Keys sorted in the pretty form, document order in the compact one; "/" escaped only there.
    { R"({"b":1,"a":"x/y"})", "{\n  \"a\" : \"x/y\",\n  \"b\" : 1\n}", R"({"b":1,"a":"x\/y"})" },
    { "[]", "[]", "[]" },
    { "{}", "{}", "{}" },
    { " \t\r\n[ 1 , 2 ]\r\n ", "[\n  1,\n  2\n]", "[1,2]" },
    { R"({"a":{"c":[true,false,null],"b":{}},"0":[[]]})",
        "{\n  \"0\" : [\n    []\n  ],\n  \"a\" : {\n    \"b\" : {},\n    \"c\" : [\n      true,\n      false,\n      "
        "null\n    ]\n  }\n}",
        R"({"a":{"c":[true,false,null],"b":{}},"0":[[]]})" },
    // Numbers keep their text: no precision lost, no reformatting.
    { "[1.0,-0,1e5,2E-3,12345678901234567890123,0.1]",
        "[\n  1.0,\n  -0,\n  1e5,\n  2E-3,\n  12345678901234567890123,\n  0.1\n]",
        "[1.0,-0,1e5,2E-3,12345678901234567890123,0.1]" },
    // Numbers at the ends of a double's range, and zeros with any exponent, are numbers too.
    { "[4.9e-324,-1.7976931348623157e308,0e999999,-0.0E-400]",
        "[\n  4.9e-324,\n  -1.7976931348623157e308,\n  0e999999,\n  -0.0E-400\n]",
        "[4.9e-324,-1.7976931348623157e308,0e999999,-0.0E-400]" },
    // A byte-order mark at the start is no part of the value.
    { "\xEF\xBB\xBF{\"a\":1}", "{\n  \"a\" : 1\n}", "{\"a\":1}" },
    // Escapes are decoded and written again with the writer's own escaping.
    { R"(["\u00e9\n\"\\\/\t\b\f\r"])", "[\n  \"\xC3\xA9\\n\\\"\\\\/\\t\\b\\f\\r\"\n]",
        "[\"\xC3\xA9\\n\\\"\\\\\\/\\t\\b\\f\\r\"]" },
    { R"(["\u0041\u0001\u001F\u007f"])", "[\n  \"A\\u0001\\u001f\x7F\"\n]", "[\"A\\u0001\\u001f\x7F\"]" },
    { R"(["\ud83d\ude00", "\u2028"])", "[\n  \"\xF0\x9F\x98\x80\",\n  \"\xE2\x80\xA8\"\n]",
        "[\"\xF0\x9F\x98\x80\",\"\xE2\x80\xA8\"]" },
    { R"(["\u002F", "\u005c", "\u0022"])", "[\n  \"/\",\n  \"\\\\\",\n  \"\\\"\"\n]", R"(["\/","\\","\""])" },
    // UTF-8 text outside escapes passes through unchanged.
    { "{\"\xC3\xA9t\xC3\xA9\":\"\xE6\x97\xA5\xE6\x9C\xAC\"}",
        "{\n  \"\xC3\xA9t\xC3\xA9\" : \"\xE6\x97\xA5\xE6\x9C\xAC\"\n}",
        "{\"\xC3\xA9t\xC3\xA9\":\"\xE6\x97\xA5\xE6\x9C\xAC\"}" },
    // A repeated key keeps its last value (the text read as a dictionary).
    { R"({"a":1,"b":2,"a":3})", "{\n  \"a\" : 3,\n  \"b\" : 2\n}", R"({"b":2,"a":3})" },
    // Keys compare decoded: "\u0062" is "b"; and so are duplicates.
    { R"({"\u0062":1,"a":2,"b":3})", "{\n  \"a\" : 2,\n  \"b\" : 3\n}", R"({"a":2,"b":3})" },
    // Code point order also beyond the basic plane: U+FF01 sorts before U+1F600.
    { "{\"\xF0\x9F\x98\x80\":1,\"\xEF\xBC\x81\":2}", "{\n  \"\xEF\xBC\x81\" : 2,\n  \"\xF0\x9F\x98\x80\" : 1\n}",
        "{\"\xF0\x9F\x98\x80\":1,\"\xEF\xBC\x81\":2}" },
    // Sorting is by code point, not by locale or case: upper case before lower case.
    { R"({"b":0,"B":0,"a":0,"\u00e9":0,"A":0})",
        "{\n  \"A\" : 0,\n  \"B\" : 0,\n  \"a\" : 0,\n  \"b\" : 0,\n  \"\xC3\xA9\" : 0\n}",
        "{\"b\":0,\"B\":0,\"a\":0,\"\xC3\xA9\":0,\"A\":0}" },
};

TEST(JSONText, ReserialisesPrettyAndCompact)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(JSONText::prettyUtf8(c.input), c.pretty);
        EXPECT_EQ(JSONText::compactUtf8(c.input), c.compact);
        // Both forms are stable: applying them again changes nothing.
        EXPECT_EQ(JSONText::prettyUtf8(c.pretty), c.pretty);
        // Stability matters for the compact form because it writes "/" as "\/": reading must turn
        // that back into a plain slash, or a second run would escape the backslash as well.
        EXPECT_EQ(JSONText::compactUtf8(c.compact), c.compact);
        // The editor's text (UTF-16) gives the same.
        EXPECT_EQ(JSONText::pretty(QString::fromUtf8(c.input)), QString::fromUtf8(c.pretty));
        // fromUtf8 drops a leading byte-order mark, so the table's case with a mark arrives here
        // without it. The mark as a character is tried in the test that compares the tool with the
        // JSON layer.
        EXPECT_EQ(JSONText::compact(QString::fromUtf8(c.input)), QString::fromUtf8(c.compact));
    }
}

TEST(JSONText, ManyDuplicateKeysInALargeObjectKeepTheLastValue)
{
    // More members than the small-object path handles.
    std::string input = "{";
    // Twenty keys are written twice: k0 first with 0 and again with 20, up to k19 with 19 and then
    // 39.
    for (int i = 0; i < 40; ++i) {
        input += "\"k" + std::to_string(i % 20) + "\":" + std::to_string(i) + ",";
    }
    // The member "z" takes up the comma the loop leaves at the end, and makes 41 members of 21
    // different keys.
    input += "\"z\":0}";
    std::string expected = "{";
    // Only the second round is expected, in its own order. A repeated key stands where it occurred
    // last, just as {"a":1,"b":2,"a":3} becomes {"b":2,"a":3} in the table above.
    for (int i = 20; i < 40; ++i) {
        expected += "\"k" + std::to_string(i % 20) + "\":" + std::to_string(i) + ",";
    }
    expected += "\"z\":0}";
    EXPECT_EQ(JSONText::compactUtf8(input), expected);
    const std::string pretty = JSONText::prettyUtf8(input);
    // The comma is part of the search, so the value is compared whole and not just its first
    // digits. It is there because "z" sorts after k0, which makes k0 not the last member.
    EXPECT_NE(pretty.find("\"k0\" : 20,"), std::string::npos);
    EXPECT_EQ(pretty.find("\"k0\" : 0,"), std::string::npos);
}

TEST(JSONText, QStringFormsCarryNonAsciiText)
{
    // The emoji lies beyond the basic plane and takes two UTF-16 units, which have to come through
    // as one character. Letters outside ASCII are written as they are, and the slash is escaped in
    // the compact form alone.
    EXPECT_EQ(JSONText::pretty(QStringLiteral(u"{\"b\":\"😀/\",\"a\":\"ü\"}")),
        QStringLiteral(u"{\n  \"a\" : \"ü\",\n  \"b\" : \"😀/\"\n}"));
    EXPECT_EQ(JSONText::compact(QStringLiteral(u"{\"b\":\"😀/\",\"a\":\"ü\"}")),
        QStringLiteral(u"{\"b\":\"😀\\/\",\"a\":\"ü\"}"));
}

TEST(JSONText, NestingUpTo512LevelsIsWrittenDeeperIsRefused)
{
    // nested(3) is "[[[]]]": depth counts the containers, including the empty innermost one.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(JSONText::compactUtf8(nested(512)), nested(512));
    const std::string pretty = JSONText::prettyUtf8(nested(512));
    EXPECT_EQ(pretty.substr(0, 4), "[\n  ");
    // Compacting the pretty text has to give back the original, which checks the line breaks and
    // indentation at all 512 levels without spelling them out.
    EXPECT_EQ(JSONText::compactUtf8(pretty), nested(512));
    // Objects count as levels too, and an empty container at the 513th level is one.
    std::string objects;
    // Each level adds the five characters {"a": and leaves its object open; the callers append the
    // value and 512 closing braces.
    for (int i = 0; i < 512; ++i)
        objects += "{\"a\":";
    // A plain value is no level of its own, so these 512 objects around a number are just within
    // the limit.
    EXPECT_NO_THROW(JSONText::prettyUtf8(objects + "1" + std::string(512, '}')));
    // The first two go one level too deep, as arrays and as an array within objects. The 200,000
    // levels must be refused by the same rule rather than exhaust the stack, and the unclosed text
    // must fail for its depth before its missing end is noticed.
    for (const std::string& input :
        { nested(513), objects + "[]" + std::string(512, '}'), nested(200000), std::string(200000, '[') }) {
        for (bool pretty : { true, false }) {
            try {
                pretty ? JSONText::prettyUtf8(input) : JSONText::compactUtf8(input);
                ADD_FAILURE() << "no error for " << input.size() << " bytes";
            } catch (const JSONText::Error& error) {
                // The position is that of the bracket that opens level 513. In the array texts it
                // is character 513; behind 512 objects of five characters it is character 512 * 5
                // + 1 = 2561.
                EXPECT_EQ(std::string(error.what()),
                    "The JSON text nests deeper than 512 levels, more than can be shown at line 1, column "
                        + std::to_string(input[0] == '{' ? 512 * 5 + 1 : 513) + ".");
            }
        }
    }
}

struct ErrorCase {
    const char* input;
    const char* message; // a part of the message
};

// Lines and columns count from 1 and point at the offending character: in {"a":} the brace is the
// sixth. An entry without a position checks the wording alone. One text is split into two literals
// because a C++ hex escape would otherwise take in the digit 1 that follows it.
const ErrorCase kErrors[] = {
    { "", "Unexpected end of input: expected an object or an array at line 1, column 1." },
    { "  \n ", "Unexpected end of input: expected an object or an array at line 2, column 2." },
    { "42", "The top level must be an object or an array, not a single value at line 1, column 1." },
    { "\"text\"", "The top level must be an object or an array" },
    { " null", "The top level must be an object or an array, not a single value at line 1, column 2." },
    { "true", "The top level must be an object or an array" },
    { "x", "Unexpected character 'x': expected an object or an array" },
    { "{\"a\":}", "Unexpected character '}': expected a value at line 1, column 6." },
    { "[1,]", "Unexpected character ']': expected a value" },
    { "{\"a\":1,}", "Unexpected character '}': expected a key in double quotes" },
    { "{\"a\" 1}", "Unexpected character '1': expected ':' after an object key" },
    { "{a:1}", "Unexpected character 'a': expected a key in double quotes" },
    { "{'a':1}", "Unexpected character ''': expected a key in double quotes" },
    { "[1 2]", "Unexpected character '2': expected ',' or ']' after an array element" },
    { "{\"a\":1 \"b\":2}", "expected ',' or '}' after an object member" },
    { "[1", "Unexpected end of input: the array is not closed with ']'" },
    { "{\"a\":1", "Unexpected end of input: the object is not closed with '}'" },
    { "{\"a\"", "Unexpected end of input: expected ':' after an object key" },
    { "[\"abc", "Unterminated string at line 1, column 2." },
    { "[\"a\nb\"]", "Unescaped control character U+000A in a string at line 1, column 4." },
    { "[\"\\x\"]", "Invalid escape sequence '\\'x'' in a string" },
    { "[\"\\u12\"]", "Invalid \\u escape: expected four hexadecimal digits" },
    { "[\"\\ud800\"]", "a high surrogate without a low surrogate after it" },
    { "[\"\\ud800\\u0041\"]", "a high surrogate without a low surrogate after it" },
    { "[\"\\udc00\"]", "a low surrogate without a high surrogate before it" },
    { "[01]", "Invalid number: a leading zero must not be followed by digits" },
    { "[1.]", "Invalid number: expected a digit after the decimal point" },
    { "[-]", "Invalid number: expected a digit at line 1, column 2." },
    { "[1e]", "Invalid number: expected a digit in the exponent" },
    { "[.5]", "Unexpected character '.': expected a value" },
    // Past a double's range: read as a number elsewhere, these would be infinity or a silent zero.
    { "[1e400]",
        "Invalid number: too large, or too close to zero, for a double-precision number at line 1, column 2." },
    { "[-1E+400]", "Invalid number: too large, or too close to zero" },
    { "[1.797693134862316e308]", "Invalid number: too large, or too close to zero" },
    { "[1e-400]", "Invalid number: too large, or too close to zero" },
    { "[2e-324]", "Invalid number: too large, or too close to zero" },
    { "[\"\xEF\xBB\xBF\", \xEF\xBB\xBF"
      "1]",
        "Unexpected character U+FEFF: expected a value at line 1, column 7." },
    { "[+1]", "Unexpected character '+': expected a value" },
    { "[tru]", "Invalid value: expected 'true'" },
    { "[nul]", "Invalid value: expected 'null'" },
    { "[NaN]", "Unexpected character 'N': expected a value" },
    { "{} x", "Unexpected character 'x' after the end of the JSON text at line 1, column 4." },
    { "[1]\n[2]", "after the end of the JSON text at line 2, column 1." },
    { "{\n  \"a\": tru\n}", "Invalid value: expected 'true' at line 2, column 8." },
    // Columns count characters, not bytes.
    { "[\"\xC3\xA9\xC3\xA9\", x]", "Unexpected character 'x': expected a value at line 1, column 8." },
    { "[\xC3\xA9]", "Unexpected character U+00E9: expected a value" },
    { "[\"\xF0\x9F\x98\x80\", x]", "Unexpected character 'x': expected a value at line 1, column 7." },
    { "[\xF0\x9F\x98\x80]", "Unexpected character U+1F600: expected a value" },
};

TEST(JSONText, InvalidTextThrowsWithWhatAndWhere)
{
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.input);
        // Both writers must report the same error for the same input, so a fault may not depend on
        // which form was asked for.
        for (bool pretty : { true, false }) {
            try {
                pretty ? JSONText::prettyUtf8(c.input) : JSONText::compactUtf8(c.input);
                ADD_FAILURE() << "no error";
            } catch (const JSONText::Error& error) {
                // A substring search, because many entries give just a part of the message. The
                // full message is printed on a mismatch.
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
            // The same message, line and column from the editor's text.
            try {
                // Positions must not change with the encoding. In ["😀", x] the x is at column 7
                // either way, although the emoji takes four bytes in UTF-8 and two units in
                // UTF-16.
                const QString text = QString::fromUtf8(c.input);
                pretty ? JSONText::pretty(text) : JSONText::compact(text);
                ADD_FAILURE() << "no error";
            } catch (const JSONText::Error& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
        }
    }
}

// The JSON layer (every stored file) and the tool read the same grammar: a text the one accepts,
// the other accepts too, whichever way the text arrives.
TEST(JSONText, TheToolAndTheJsonLayerAcceptTheSameTexts)
{
    // The cases sit at the edges of the grammar. A mark counts as one only as the very first
    // character, so a second mark or a space before it makes the text invalid. A nonzero number
    // too small for a double is refused even when written out without an exponent, while 1e-320,
    // which a double can still hold with less precision, and zeros with any exponent are accepted.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        { "\xEF\xBB\xBF{}", true },
        { "\xEF\xBB\xBF \n[1]", true },
        { "\xEF\xBB\xBF\xEF\xBB\xBF[]", false },
        { " \xEF\xBB\xBF[]", false },
        { "[1e400]", false },
        { "[1e-400]", false },
        { "[0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
          "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
          "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
          "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001]",
            false },
        { "[1e-320, 1.7976931348623157e308]", true },
        { "[1E308, -0e-999]", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes(c.text);
        bool layer = true;
        try {
            // The parsed value is dropped; all that matters is whether a JsonError is thrown.
            plimsworth::Json::parse(bytes);
        } catch (const plimsworth::JsonError&) {
            layer = false;
        }
        // Turns a conversion into yes or no. An exception other than JSONText::Error is not
        // caught, so it fails the test instead of passing for a refusal.
        const auto accepts = [](const auto& convert) {
            try {
                convert();
                return true;
            } catch (const JSONText::Error&) {
                return false;
            }
        };
        // Both sides are compared with the stated answer rather than with each other, so being
        // wrong in the same way does not pass.
        EXPECT_EQ(layer, c.valid);
        EXPECT_EQ(accepts([&] { JSONText::compactUtf8(c.text); }), c.valid);
        // The editor's text, with its mark as the character U+FEFF.
        QString text = QString::fromUtf8(bytes); // drops a leading mark
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            // One mark is dropped and one put back, so a text with two marks still arrives with
            // two and has to be refused here as well.
            text.prepend(QChar(0xFEFF));
        }
        // The UTF-8 text was checked with the compact writer and this one with the pretty writer,
        // so between them the two checks cover both encodings and both forms.
        EXPECT_EQ(accepts([&] { JSONText::pretty(text); }), c.valid);
    }
}

// The tests below share one manager for the whole process, so its text would otherwise carry over
// from one to the next. Each test therefore starts with an empty input and output.
class ToolJsonManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setInput(QString());
        manager.setOutput(QString());
    }
    ToolJsonManager& manager = ToolJsonManager::shared();
};

TEST_F(ToolJsonManagerTest, BeautifyAndMinifyWriteTheOutputAndLeaveTheInput)
{
    const QString input = QStringLiteral(R"({"b":1,"a":"x/y"})");
    manager.setInput(input);
    // The spy is attached after the clearing in SetUp, so it counts only the changes made by the
    // calls below.
    QSignalSpy outputs(&manager, &ToolJsonManager::outputChanged);

    manager.beautify();
    EXPECT_EQ(manager.output(), QStringLiteral("{\n  \"a\" : \"x/y\",\n  \"b\" : 1\n}"));
    manager.beautify();
    EXPECT_EQ(manager.output(), QStringLiteral("{\n  \"a\" : \"x/y\",\n  \"b\" : 1\n}"));
    EXPECT_EQ(outputs.count(), 1); // the same output again is no change

    manager.minify();
    // Minifying starts from the input and not from the beautified output: "b" comes first again,
    // as in the input, whereas the output before it had the keys sorted.
    EXPECT_EQ(manager.output(), QStringLiteral(R"({"b":1,"a":"x\/y"})"));
    EXPECT_EQ(manager.input(), input);

    // Nothing runs by itself: editing the input leaves the output as it was.
    manager.setInput(QStringLiteral("[1]"));
    EXPECT_EQ(manager.output(), QStringLiteral(R"({"b":1,"a":"x\/y"})"));
}

TEST_F(ToolJsonManagerTest, AnErrorShowsItsMessageAndAFixedInputReplacesIt)
{
    // SetUp left the input empty, and an empty text is an error here, not an empty result.
    manager.beautify();
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("Unexpected end of input")))
        << manager.output().toStdString();

    manager.setInput(QStringLiteral("3"));
    manager.minify();
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("The top level must be an object or an array")));

    // 10,000 levels (20 KB) used to become a beautified text of 200 M characters.
    manager.setInput(QString(10000, QLatin1Char('[')) + QString(10000, QLatin1Char(']')));
    // The depth is checked before any long text is built: each level would be indented two spaces
    // further than the one around it, so the size would grow with the square of the depth.
    manager.beautify();
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("The JSON text nests deeper than 512 levels")))
        << manager.output().left(200).toStdString();

    // An error leaves nothing behind: once the input is valid, the next run replaces the message
    // with the result.
    manager.setInput(QStringLiteral("[3]"));
    manager.minify();
    EXPECT_EQ(manager.output(), QStringLiteral("[3]"));
}

TEST_F(ToolJsonManagerTest, ApplyShowsTheMessageOfAnyError)
{
    manager.setInput(QStringLiteral("x"));
    // A plain runtime_error is no JSONText::Error, so apply() has to catch more than the JSON
    // errors. The text of what() becomes the output, and the exception does not reach the caller.
    manager.apply([](const QString&) -> QString { throw std::runtime_error("boom"); });
    EXPECT_EQ(manager.output(), QStringLiteral("boom"));
    // The function is given the input, not the current output: "x" doubled is "xx", where the
    // output would have made "boomboom".
    manager.apply([](const QString& text) { return text + text; });
    EXPECT_EQ(manager.output(), QStringLiteral("xx"));
}

} // namespace
