/*
 * Tests a formatter that takes Swift source as a QString and answers with an optional: the
 * re-indented text, or nothing when the source cannot be read as balanced code. One shared table
 * of source and expected pairs drives two tests, the first comparing the result with the expected
 * text and the second feeding results back in to show that they no longer change. A separate table
 * lists sources that must be refused. The last test pushes nesting depth, where strings inside
 * interpolations must be refused and plain braces must still be formatted.
 */
#include "tools/text/SwiftFormatter.h"

#include <gtest/gtest.h>

using brindlet::SwiftFormatter;

namespace {

// One row of the shared table. The pointers refer to string literals, so rows own nothing and stay
// valid for the whole run. The text is read as UTF-8 up to its terminating null, so a row cannot
// hold a null character.
struct Case {
    const char* name;
    const char* source;
    // The exact text expected, including line ends and a missing final line break: a source
    // without one must not gain one, as the rows that end in a bare brace show.
    const char* formatted;
};

// Sources in their formatted form, each with the indentation stripped or scrambled below.
const Case formattingCases[] = {
    { "nested braces",
        "struct A {\n"
        "func f() {\n"
        "        if x {\n"
        "  print(1)\n"
        "}\n"
        "}\n"
        "}\n",
        "struct A {\n"
        "    func f() {\n"
        "        if x {\n"
        "            print(1)\n"
        "        }\n"
        "    }\n"
        "}\n" },
    { "else and guard", "if a {\nb()\n} else if c {\nd()\n}\nelse {\ne()\n}\nguard let x = y else {\nreturn\n}\n",
        "if a {\n    b()\n} else if c {\n    d()\n}\nelse {\n    e()\n}\nguard let x = y else {\n    return\n}\n" },
    { "closures and brackets opened together",
        "let xs = items.map { item in\nreturn item * 2\n}\nfoo(bar: { x in\nprint(x)\n})\nlet m = [\n\"a\": "
        "[\n1,\n2\n]\n]",
        "let xs = items.map { item in\n    return item * 2\n}\nfoo(bar: { x in\n    print(x)\n})\nlet m = [\n    "
        "\"a\": [\n"
        "        1,\n        2\n    ]\n]" },
    { "arguments on their own lines", "func f(\na: Int,\nb: Int\n) -> Int {\nreturn a + b\n}",
        "func f(\n    a: Int,\n    b: Int\n) -> Int {\n    return a + b\n}" },
    { "switch and case",
        "switch value {\n    case .a:\n    print(\"a\")\ncase .b(let x):\nif x {\nreturn\n}\n@unknown "
        "default:\nbreak\n}\n"
        "switch (a, b) {\ndefault: break\n}",
        "switch value {\ncase .a:\n    print(\"a\")\ncase .b(let x):\n    if x {\n        return\n    }\n@unknown "
        "default:\n    break\n}\n"
        "switch (a, b) {\ndefault: break\n}" },
    { "enum cases are indented",
        "enum E {\ncase a\ncase b(Int)\nvar isA: Bool {\nswitch self {\ncase .a: return true\ndefault: return "
        "false\n}\n}\n}",
        "enum E {\n    case a\n    case b(Int)\n    var isA: Bool {\n        switch self {\n        case .a: return "
        "true\n"
        "        default: return false\n        }\n    }\n}" },
    { "interpolation holding brackets and strings",
        "func f() {\nlet s = \"v: \\(d[\"{\"] ?? \"}\") and \\(xs.map { \"\\($0)(\" }.joined())\"\nreturn\n}",
        "func f() {\n    let s = \"v: \\(d[\"{\"] ?? \"}\") and \\(xs.map { \"\\($0)(\" }.joined())\"\n    return\n}" },
    { "escaped quotes and raw strings",
        "do {\nlet a = \"say \\\"{\\\" \\\\\"\nlet b = #\"raw \"quoted\" \\(not) {\"#\nlet c = ##\"x \\#(y) \"# "
        "}\"##\n}",
        "do {\n    let a = \"say \\\"{\\\" \\\\\"\n    let b = #\"raw \"quoted\" \\(not) {\"#\n    let c = ##\"x "
        "\\#(y) \"# }\"##\n}" },
    { "multi-line string kept as it is",
        "func f() -> String {\nlet s = \"\"\"\n    keep {this   \n\n      and (this\n    \\(value) \"\"\n    "
        "\"\"\"\nreturn s\n}",
        "func f() -> String {\n    let s = \"\"\"\n    keep {this   \n\n      and (this\n    \\(value) \"\"\n    "
        "\"\"\"\n    return s\n}" },
    { "multi-line raw string", "class C {\nlet t = #\"\"\"\n  a \"\"\" { \\(x)\n  \"\"\"#\n}",
        "class C {\n    let t = #\"\"\"\n  a \"\"\" { \\(x)\n  \"\"\"#\n}" },
    { "comments hold no brackets",
        "struct A { // {\n/* ( [ */ let x = 1\n/*\n * Doc {\n   /* nested } */\n */\nfunc f() {}\n}",
        "struct A { // {\n    /* ( [ */ let x = 1\n    /*\n     * Doc {\n       /* nested } */\n     */\n    func f() "
        "{}\n}" },
    { "continued statements",
        "let total = items\n.filter { $0 > 0 }\n.map { x in\nx * 2\n}\n.reduce(0, +)\nlet ok = a &&\nb\nlet c = d\n?? "
        "e\n"
        "let xs: [E] = [\n.a,\n.b\n]\nlet v =\nf(1)",
        "let total = items\n    .filter { $0 > 0 }\n    .map { x in\n        x * 2\n    }\n    .reduce(0, +)\nlet ok = "
        "a &&\n    b\n"
        "let c = d\n    ?? e\nlet xs: [E] = [\n    .a,\n    .b\n]\nlet v =\n    f(1)" },
    { "modifier chains after closing lines",
        "var body: some View {\nVStack {\nText(a)\n.font(.title)\n// note\nSpacer()\n}\n.padding()\n// note\n.onAppear "
        "{\nload()\n}\n"
        "foo(\nx\n)\n.bar(baz\n.qux)\n.done()\n}\nlet t = c\n? 1\n: 2",
        "var body: some View {\n    VStack {\n        Text(a)\n            .font(.title)\n        // note\n        "
        "Spacer()\n    }\n"
        "    .padding()\n    // note\n    .onAppear {\n        load()\n    }\n    foo(\n        x\n    )\n    "
        ".bar(baz\n"
        "            .qux)\n    .done()\n}\nlet t = c\n    ? 1\n    : 2" },
    { "regular expression literal", "if x {\nlet r = #/[{(]+/#\n}", "if x {\n    let r = #/[{(]+/#\n}" },
    { "blanks, tabs and line ends", "\tstruct A {  \n\t\tlet x = 1\t\n   \n}\r\n",
        "struct A {\n    let x = 1\n\n}\r\n" },
    { "windows line ends kept", "if a {\r\nb()\r\n}\r\n", "if a {\r\n    b()\r\n}\r\n" },
    { "empty text", "", "" },
    { "only blank lines", "  \n\t\n", "\n\n" },
};

} // namespace

// Indentation has to come from the brackets and not from the spaces already there, which is why
// the sources carry wrong indentation as well as none.
TEST(SwiftFormatterTest, ReindentsByStructure)
{
    for (const Case& c : formattingCases) {
        // Depth grows by lines that open brackets rather than by each bracket. In the closures
        // row, foo(bar: { x in opens two on one line, yet print(x) is indented by 4 spaces. The
        // array inside the map opens on a second line, so its numbers get 8.
        const std::optional<QString> result = SwiftFormatter::format(QString::fromUtf8(c.source));
        // Stops the test at the first refusal, because the next line dereferences the optional.
        // The row name tells which source was refused.
        ASSERT_TRUE(result.has_value()) << c.name;
        // The comparison is exact, so it also covers what happens between the lines: blank lines
        // lose their spaces and tabs but stay as lines, and each line keeps its own ending, even
        // where one text mixes LF with CR LF.
        EXPECT_EQ(result->toStdString(), std::string(c.formatted)) << c.name;
    }
}

// A formatter whose output shifts on a second run would change a file at each use. Continued
// statements are the likeliest to drift, since their extra indent does not come from a bracket.
TEST(SwiftFormatterTest, FormattingTwiceEqualsFormattingOnce)
{
    for (const Case& c : formattingCases) {
        const std::optional<QString> once = SwiftFormatter::format(QString::fromUtf8(c.source));
        ASSERT_TRUE(once.has_value()) << c.name;
        const std::optional<QString> twice = SwiftFormatter::format(*once);
        ASSERT_TRUE(twice.has_value()) << c.name;
        EXPECT_EQ(twice->toStdString(), once->toStdString()) << c.name;
        // Starts from the handwritten expected text instead of the computed one, so the table
        // itself is shown to be a fixed point of the formatter.
        EXPECT_EQ(SwiftFormatter::format(QString::fromUtf8(c.formatted))->toStdString(), std::string(c.formatted))
            << c.name << " (already formatted)";
    }
}

// Refusal is an empty optional for the entire text. Nothing is formatted up to the point of
// trouble, so a caller can keep the source as it was.
TEST(SwiftFormatterTest, RefusesWhatItCannotLexOrBalance)
{
    // No expected text is needed here, since each row has the same outcome. The rows cover
    // brackets that do not pair up, and literals or comments that do not end where they must.
    const struct {
        const char* name;
        const char* source;
    } cases[] = {
        { "missing closing brace", "func f() {\nprint(1)\n" },
        { "extra closing brace", "func f() {\n}\n}" },
        { "mismatched brackets", "foo(]" },
        { "closing before opening", ") (\n" },
        { "unterminated string", "let s = \"abc\nlet t = 1" },
        { "unterminated string at end", "let s = \"abc" },
        { "unterminated multi-line string", "let s = \"\"\"\nabc\n\"" },
        { "raw string closed without its hashes", "let s = #\"abc\"\n" },
        { "unterminated block comment", "/* a /* b */\nlet x = 1" },
        { "unbalanced interpolation", "let s = \"\\(a[)\"" },
        { "unterminated interpolation", "let s = \"\\(a\"" },
        { "unterminated regular expression", "let r = #/abc\n" },
        { "bare regular expression with a bracket", "let r = /\\(/\n" },
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT, so one accepted source does not hide the rows after it.
        EXPECT_FALSE(SwiftFormatter::format(QString::fromUtf8(c.source)).has_value()) << c.name;
    }
}

// Contrasts two kinds of depth: strings within interpolations, which are refused when nested
// thousands deep, and brackets, which may nest far deeper than ordinary code does.
TEST(SwiftFormatterTest, DeepNestingIsRefusedNotOverflowed)
{
    QString source = QStringLiteral("let s = ");
    for (int i = 0; i < 5000; ++i) {
        // Each pass adds a quote, a backslash and an opening parenthesis, which starts a new
        // string inside the interpolation of the one before. After 5000 passes nothing has been
        // closed, so the result is empty in any case; what the size demands is that the call
        // returns at all.
        source += QStringLiteral("\"\\(");
    }
    EXPECT_FALSE(SwiftFormatter::format(source).has_value());

    QString braces;
    for (int i = 0; i < 500; ++i) {
        braces += QStringLiteral("{\n");
    }
    // As many closing lines as opening ones, so the text balances and has to be accepted.
    for (int i = 0; i < 500; ++i) {
        braces += QStringLiteral("}\n");
    }
    const std::optional<QString> deep = SwiftFormatter::format(braces);
    ASSERT_TRUE(deep.has_value()) << "brackets are counted, not recursed";
    // The first brace stands at depth 0, so the 500th stands at depth 499 and gets 4 * 499 = 1996
    // spaces. A shallower indent could not contain this text.
    EXPECT_TRUE(deep->contains(QString(4 * 499, QLatin1Char(' ')) + QStringLiteral("{\n")));
}
