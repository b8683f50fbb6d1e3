/*
 * Checks the path from CSS text to the character formats an editor paints with.
 * CssThemeReader::read() turns a stylesheet into rules made of selectors, a style and an order,
 * and colorValue() parses one colour; both are tested on text written in place. HighlightTheme is
 * then built from real theme files and asked for formats by scope and language, which shows how
 * the rules combine. The expected colours belong to those theme files, so editing a theme can fail
 * a test here.
 */
#include "editors/native/CssThemeReader.h"
#include "editors/native/HighlightTheme.h"

#include "foundation/Resources.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace gallimont;

namespace {

// A file that can't be opened gives a null string and no error here, so a wrong theme name shows
// up later as failed colour expectations.
QString sheet(const QString& name)
{
    QFile file(plimsworth::Resources::path(QStringLiteral("highlighter/themes/%1.css").arg(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The scope lists nested scopes from the outermost in, separated by spaces, while a dot joins
// classes of one scope. A format without a foreground reads as black here, Qt's default brush
// colour, and not as an invalid colour.
QColor colorOf(const HighlightTheme& theme, const char* scope, const char* language = "cpp")
{
    return theme.format(QString::fromLatin1(scope), QString::fromLatin1(language)).foreground().color();
}

} // namespace

TEST(CssThemeReaderTest, ReadsClassRulesAndSkipsTheRest)
{
    // Four rules survive: the element selector "pre code.hljs", the whole @media block and the
    // selectors with pseudo-classes or pseudo-elements are dropped, and the comment is passed
    // over.
    const QList<CssRule> rules = CssThemeReader::read(
        QStringLiteral("/* header { color: red } */ pre code.hljs{display:block;padding:1em}"
                       "@media print { .hljs { color: #000 } }"
                       ".hljs{color:#dccf8f;background:url(./p.jpg) left top #181914}"
                       ".hljs-comment,.hljs-quote{color:#586e75;font-style:italic}"
                       ".hljs a:hover, .hljs ::selection {color: red}"
                       ".hljs-title.class_ , .hljs-class  .hljs-title{ font-weight: 700 ; color: RGB(255, 0, 0) }"
                       ".hljs-tag .hljs-attr{color:inherit}"));
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(rules[0].style.color, QColor("#dccf8f"));
    EXPECT_EQ(rules[0].style.background, QColor("#181914"));
    EXPECT_EQ(rules[1].selectors.size(), 2);
    EXPECT_EQ(rules[1].style.italic, true);
    // A property the rule doesn't declare stays unset, which differs from a declared false.
    EXPECT_FALSE(rules[1].style.bold.has_value());
    ASSERT_EQ(rules[2].selectors.size(), 2);
    // Each set holds the classes required together on one element, and the list runs from ancestor
    // to descendant. So ".hljs-title.class_" is one set of two, and ".hljs-class  .hljs-title" is
    // two sets of one, whatever the number of spaces.
    EXPECT_EQ(rules[2].selectors[0].compounds, (QList<QSet<QString>> { { "hljs-title", "class_" } }));
    EXPECT_EQ(rules[2].selectors[1].compounds, (QList<QSet<QString>> { { "hljs-class" }, { "hljs-title" } }));
    EXPECT_EQ(rules[2].style.bold, true);
    EXPECT_EQ(rules[2].style.color, QColor(255, 0, 0));
    // "inherit" is kept as a flag beside an empty colour, so that it can be told from a rule that
    // says nothing about colour.
    EXPECT_TRUE(rules[3].style.inheritsColor);
    EXPECT_FALSE(rules[3].style.color.has_value());
    EXPECT_LT(rules[2].order, rules[3].order);
}

TEST(CssThemeReaderTest, ColourValues)
{
    const struct {
        // Eight hex digits are read in CSS order with alpha last: "#11223380" has alpha 0x80.
        // QColor's own parser takes alpha first, hence the expected value built from channels. An
        // alpha of 0.5 becomes 127.5 of 255, rounded to 128.
        const char* text;
        std::optional<QColor> color;
    } cases[] = {
        { "#fff", QColor(255, 255, 255) },
        { "#468966", QColor(0x46, 0x89, 0x66) },
        { "#11223380", QColor(0x11, 0x22, 0x33, 0x80) },
        { "navy", QColor(0, 0, 128) },
        { "url(./pojoaque.jpg) left top #181914", QColor(0x18, 0x19, 0x14) },
        { "rgba(0, 0, 0, 0.5)", QColor(0, 0, 0, 128) },
        { "url(x.png)", std::nullopt },
        { "inherit", std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<QColor> color = CssThemeReader::colorValue(QString::fromLatin1(c.text));
        EXPECT_EQ(color.has_value(), c.color.has_value()) << c.text;
        // A failed EXPECT doesn't end the loop, so both optionals are checked again before they
        // are dereferenced.
        if (color && c.color) {
            EXPECT_EQ(color->rgba(), c.color->rgba()) << c.text;
        }
    }
}

TEST(CssThemeReaderTest, ThemesCascadeOverNestedScopes)
{
    const HighlightTheme ocean(QStringLiteral("ocean"), sheet(QStringLiteral("ocean")));
    EXPECT_EQ(ocean.foregroundColor(), QColor("#c0c5ce"));
    EXPECT_EQ(ocean.backgroundColor(), QColor("#2b303b"));
    EXPECT_EQ(colorOf(ocean, "hljs-keyword"), QColor("#b48ead"));
    EXPECT_EQ(colorOf(ocean, "hljs-title"), QColor("#ebcb8b"));
    // More specific selectors win: ".hljs-title.function_" and ".hljs-function .hljs-title".
    EXPECT_EQ(colorOf(ocean, "hljs-title.function_"), QColor("#8fa1b3"));
    EXPECT_EQ(colorOf(ocean, "hljs-function hljs-title"), QColor("#8fa1b3"));
    // The language is a class of the code box: ".diff .hljs-meta".
    EXPECT_EQ(colorOf(ocean, "hljs-meta", "diff"), QColor("#b48ead"));
    // With another language the ".diff" rule must not match, and the general colour for the scope
    // applies.
    EXPECT_EQ(colorOf(ocean, "hljs-meta", "cpp"), QColor("#ab7967"));
    // Unstyled scopes take the code box's colour; weight and slant.
    EXPECT_EQ(colorOf(ocean, "hljs-unknown"), QColor("#c0c5ce"));
    EXPECT_EQ(ocean.format(QStringLiteral("hljs-strong"), QStringLiteral("cpp")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(ocean.format(QStringLiteral("hljs-emphasis"), QStringLiteral("cpp")).fontItalic());

    const HighlightTheme agate(QStringLiteral("agate"), sheet(QStringLiteral("agate")));
    // "color: inherit" takes the enclosing tag's colour; deletions keep their own background.
    EXPECT_EQ(colorOf(agate, "hljs-tag hljs-attr", "xml"), QColor("#62c8f3"));
    // Outside a tag the same scope has a colour of its own, so the inheriting rule must match the
    // nested case alone.
    EXPECT_EQ(colorOf(agate, "hljs-attr", "yaml"), QColor("#7bd694"));
    const QTextCharFormat deletion = agate.format(QStringLiteral("hljs-deletion"), QStringLiteral("diff"));
    EXPECT_EQ(deletion.background().color(), QColor("#fc9b9b"));
    EXPECT_EQ(deletion.foreground().color(), QColor("#333"));
    // The code box's own background is the view's, not each character's.
    EXPECT_EQ(agate.format(QStringLiteral("hljs-keyword"), QStringLiteral("cpp")).background().style(), Qt::NoBrush);

    const HighlightTheme pojoaque(QStringLiteral("pojoaque"), sheet(QStringLiteral("pojoaque")));
    EXPECT_EQ(pojoaque.backgroundColor(), QColor("#181914"));
    EXPECT_TRUE(pojoaque.format(QStringLiteral("hljs-comment"), QStringLiteral("cpp")).fontItalic());
    for (const char* name : { "atelier-savanna-light", "atelier-savanna-dark" }) {
        const HighlightTheme savanna(QString::fromLatin1(name), sheet(QString::fromLatin1(name)));
        // Presence is enough here, since the loop covers a light and a dark theme with different
        // backgrounds.
        EXPECT_TRUE(savanna.backgroundColor().has_value()) << name;
        EXPECT_EQ(colorOf(savanna, "hljs-string"), QColor("#489963")) << name;
    }
}
