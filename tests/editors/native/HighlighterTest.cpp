/*
 * Runs the real highlighting script through Highlighter and checks the spans it returns: a start,
 * a length and a scope for each coloured run. Highlighter::create() gives an empty result when the
 * script can't be loaded, so the tests assert on it before use. The script path is state shared by
 * the whole process, and a test that changes it has to put it back.
 */
#include "editors/native/Highlighter.h"

#include <gtest/gtest.h>

using namespace gallimont;

namespace {

// The scope of the run holding `needle`'s first character (empty outside every run).
QString scopeAt(const QList<HighlightSpan>& spans, const QString& text, const QString& needle)
{
    // Finds the first occurrence, so a needle needs enough context to be unique: "0;" and not just
    // "0". Its first character alone decides the run.
    const qsizetype at = text.indexOf(needle);
    for (const HighlightSpan& span : spans) {
        if (span.start <= at && at < span.end()) {
            return span.scope;
        }
    }
    return {};
}

} // namespace

TEST(HighlighterTest, KnowsTheThemesAndManyLanguages)
{
    const auto highlighter = Highlighter::create();
    ASSERT_TRUE(highlighter);
    // Compares the whole list, so adding a theme or changing the order means updating this line.
    EXPECT_EQ(highlighter->availableThemes(),
        QStringList({ "agate", "atelier-savanna-dark", "atelier-savanna-light", "ocean", "pojoaque" }));
    const QStringList languages = highlighter->supportedLanguages();
    for (const char* name : { "cpp", "python", "xml", "swift", "bash", "sql", "yaml" }) {
        EXPECT_TRUE(languages.contains(QString::fromLatin1(name))) << name;
    }
    // Aliases are accepted in the query, whatever name the list above uses for the language.
    EXPECT_TRUE(highlighter->supportsLanguage(QStringLiteral("cs"))); // an alias
    EXPECT_FALSE(highlighter->supportsLanguage(QStringLiteral("klingon")));
}

TEST(HighlighterTest, SpansOfASmallProgramInSeveralLanguages)
{
    const auto highlighter = Highlighter::create();
    ASSERT_TRUE(highlighter);
    struct Case {
        const char* language;
        const char* text;
        const char* needle;
        const char* scope;
    };
    // Nested scopes come back in one string, the outermost first, as in "hljs-tag hljs-attr". An
    // empty scope means that the text lies outside every run, like the words between two tags.
    const Case cases[] = {
        { "cpp", "int main() {\n  return 0; // done\n}\n", "return", "hljs-keyword" },
        { "cpp", "int main() {\n  return 0; // done\n}\n", "// done", "hljs-comment" },
        { "cpp", "int main() {\n  return 0; // done\n}\n", "0;", "hljs-number" },
        { "python", "def greet(name):\n    return \"hi \" + name\n", "\"hi", "hljs-string" },
        { "python", "def greet(name):\n    return \"hi \" + name\n", "greet", "hljs-title.function_" },
        { "xml", "<a href=\"x&amp;y\">T &lt; U</a>", "href", "hljs-tag hljs-attr" },
        { "xml", "<a href=\"x&amp;y\">T &lt; U</a>", "\"x&amp;", "hljs-tag hljs-string" },
        { "xml", "<a href=\"x&amp;y\">T &lt; U</a>", "T &lt;", "" },
        { "bash", "echo \"$HOME\" # home\n", "# home", "hljs-comment" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QList<HighlightSpan> spans = highlighter->highlight(text, QString::fromLatin1(c.language));
        EXPECT_FALSE(spans.isEmpty()) << c.language;
        EXPECT_EQ(scopeAt(spans, text, QString::fromUtf8(c.needle)), QString::fromUtf8(c.scope))
            << c.language << " " << c.needle;
        // Runs are in order, apart and inside the text.
        qsizetype previousEnd = 0;
        for (const HighlightSpan& span : spans) {
            // Runs may touch but not overlap. In the C++ text "return" covers 15 to 21 and the
            // number starts at 22, so 22 >= 21 holds.
            EXPECT_GE(span.start, previousEnd);
            EXPECT_GT(span.length, 0);
            previousEnd = span.end();
        }
        // The runs are in order, so checking the last end bounds them all.
        EXPECT_LE(previousEnd, text.size());
    }
}

TEST(HighlighterTest, PositionsAreUtf16UnitsOfTheText)
{
    const auto highlighter = Highlighter::create();
    ASSERT_TRUE(highlighter);
    // An emoji (two units) and a combining mark (one more) count as UTF-16 units.
    const QString text = QStringLiteral("// 😀e\u0301\nreturn 1;");
    const QList<HighlightSpan> spans = highlighter->highlight(text, QStringLiteral("javascript"));
    ASSERT_GE(spans.size(), 2);
    // Two slashes and a space make 3 units, the emoji 5, "e" 6 and the accent 7. The line break is
    // unit 7, so "return" starts at 8.
    EXPECT_EQ(spans[0], (HighlightSpan { 0, 7, QStringLiteral("hljs-comment") }));
    EXPECT_EQ(spans[1], (HighlightSpan { 8, 6, QStringLiteral("hljs-keyword") }));
}

TEST(HighlighterTest, UnknownLanguageAndEmptyTextArePlain)
{
    const auto highlighter = Highlighter::create();
    ASSERT_TRUE(highlighter);
    // An unknown language, a missing one and an empty text all give an empty list, which callers
    // can treat as plain text.
    EXPECT_TRUE(highlighter->highlight(QStringLiteral("int x = 1;"), QStringLiteral("klingon")).isEmpty());
    EXPECT_TRUE(highlighter->highlight(QStringLiteral("int x = 1;"), QString()).isEmpty());
    EXPECT_TRUE(highlighter->highlight(QString(), QStringLiteral("cpp")).isEmpty());
}

TEST(HighlighterTest, NoScriptNoHighlighter)
{
    Highlighter::setScriptPath(QStringLiteral("/nonexistent/highlight.js"));
    EXPECT_FALSE(Highlighter::create());
    // Clearing the path again makes create() work for the tests that follow in this process.
    Highlighter::setScriptPath(QString());
    EXPECT_TRUE(Highlighter::create());
}
