/*
 * Checks the HTML that MarkdownPage builds as plain strings, without running it in a browser. The
 * tests look for the fixed markup, for the style sheet and diagram theme that the options select,
 * and for the escaping of variable values. The snippet text gets the closest look: one helper cuts
 * its quoted literal out of the page and another decodes it, so a test can compare it with the
 * input and then check that the rest of the page does not depend on it.
 */
#include "editing/MarkdownPage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

using namespace brindlet;
using ColorScheme = MarkdownPage::ColorScheme;

namespace {

// The literal the page assigns to `source`, the one place the snippet text appears.
QString sourceLiteral(const QString& page)
{
    const QString start = QStringLiteral("const source = ");
    const qsizetype from = page.indexOf(start);
    if (from < 0) {
        return {};
    }
    const qsizetype begin = from + start.size();
    // A line break in the text is escaped inside the literal, so the first semicolon followed by a
    // real newline ends the statement. A text such as "; alert(1); " holds semicolons but no such
    // pair, and so does not cut the result short.
    const qsizetype end = page.indexOf(QStringLiteral(";\n"), begin);
    return page.mid(begin, end - begin);
}

// What a JavaScript engine makes of a double-quoted literal (JSON string syntax is a subset).
QString decodeLiteral(const QString& literal)
{
    QJsonParseError error;
    // The document is read as an array, so the literal is wrapped in brackets and taken back out
    // as element 0.
    const QJsonDocument document = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
    return document.array().at(0).toString();
}

MarkdownOption withTheme(MarkdownOption::Theme theme)
{
    MarkdownOption option;
    option.theme = theme;
    return option;
}

} // namespace

TEST(MarkdownPage, ThemeChoosesTheStyleSheet)
{
    const std::vector<std::pair<MarkdownOption::Theme, QString>> table = {
        { MarkdownOption::Theme::air, QStringLiteral("air.css") },
        { MarkdownOption::Theme::bootstrap, QStringLiteral("bootstrap.css") },
        { MarkdownOption::Theme::elegant, QStringLiteral("elegant.css") },
        { MarkdownOption::Theme::github, QStringLiteral("github-markdown.css") },
        { MarkdownOption::Theme::spendor, QStringLiteral("spendor.css") },
    };
    // A theme added to allCases() without a row here stops the test, so the table stays complete.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(MarkdownOption::Theme::allCases().size()));
    for (const auto& [theme, file] : table) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(MarkdownPage::styleSheetFile(theme), file);
        // The same style sheet in light and dark.
        for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
            const QString page = MarkdownPage::html(QStringLiteral("# Title"), withTheme(theme), scheme);
            EXPECT_TRUE(page.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">").arg(file)));
        }
    }
    EXPECT_EQ(MarkdownOption().theme, MarkdownOption::Theme::github);
}

TEST(MarkdownPage, DiagramThemeFollowsTheAppearance)
{
    const std::vector<std::pair<std::optional<ColorScheme>, QString>> table = {
        { ColorScheme::dark, QStringLiteral("dark") },
        { ColorScheme::light, QStringLiteral("default") },
        { std::nullopt, QStringLiteral("default") },
    };
    for (const auto& [scheme, theme] : table) {
        SCOPED_TRACE(theme.toStdString());
        EXPECT_EQ(MarkdownPage::diagramTheme(scheme), theme);
        const QString page = MarkdownPage::html(QString(), MarkdownOption(), scheme);
        EXPECT_TRUE(
            page.contains(QStringLiteral("mermaid.initialize({ startOnLoad: true, theme: \"%1\" });").arg(theme)));
    }
}

TEST(MarkdownPage, PageHasItsFixedParts)
{
    const QString page = MarkdownPage::html(QString(), MarkdownOption(), std::nullopt);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html>")));
    // An empty text still yields a literal, the two quotes of the last entry, so the assignment
    // stays valid script.
    for (const char* part :
        { "<meta charset=\"utf-8\">", "content=\"width=device-width, initial-scale=1\"", "<title>Brindlet</title>",
            "<div id=\"content\" class=\"markdown-body\"></div>", "markdownit({ html: true })",
            "token.info === \"diagram\"", "hljs.highlightAll();", "const source = \"\";" }) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    }
    // The rendered text is sanitised before it reaches the page.
    EXPECT_TRUE(page.contains(QStringLiteral("innerHTML = result")));
    EXPECT_LT(page.indexOf(QStringLiteral("DOMPurify.sanitize(md.render(source))")),
        page.indexOf(QStringLiteral("innerHTML = result")));
    EXPECT_LT(page.indexOf(QStringLiteral("purify.min.js")), page.indexOf(QStringLiteral("const source")));
    EXPECT_EQ(MarkdownPage::baseUrl().scheme(), QLatin1String(MarkdownPage::resourceScheme));

    // The root element names the appearance for theme sheets with light and dark colours.
    const struct {
        std::optional<MarkdownPage::ColorScheme> scheme;
        const char* root;
    } roots[] = {
        { std::nullopt, "<html data-color-scheme=\"light\">" },
        { MarkdownPage::ColorScheme::light, "<html data-color-scheme=\"light\">" },
        { MarkdownPage::ColorScheme::dark, "<html data-color-scheme=\"dark\">" },
    };
    for (const auto& entry : roots) {
        EXPECT_TRUE(MarkdownPage::html(QString(), MarkdownOption(), entry.scheme).contains(QLatin1String(entry.root)))
            << entry.root;
    }
}

TEST(MarkdownPage, SnippetTextTravelsAsDataOnly)
{
    // The texts aim at different boundaries: the script element, HTML comments, template literals,
    // the closing quote, a trailing backslash, control characters and markup. The nul does not end
    // its entry, because QStringLiteral takes the length from the literal. The last entry would
    // come out changed if QString::arg ran over the page after the text had been put in.
    const std::vector<QString> hostile = {
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("</SCRIPT >"),
        QStringLiteral("<!-- <script>"),
        QStringLiteral("`${alert(1)}` and \\` and \\${x}"),
        QStringLiteral("\"; alert(1); \""),
        QStringLiteral("back\\slash at the end\\"),
        QStringLiteral("line\nbreaks\r\n\ttab \u2028 \u2029 nul\u0000 bell\u0007"),
        QStringLiteral("<img src=x onerror=alert(1)> & &amp;"),
        QStringLiteral("emoji \U0001F44D\U0001F3FD and e\u0301"),
        QStringLiteral("%1 %2 %L1"),
    };
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        const QString page = MarkdownPage::html(text, MarkdownOption(), ColorScheme::light);
        const QString literal = sourceLiteral(page);
        EXPECT_EQ(decodeLiteral(literal), text);
        // Nothing in the literal can end the script element, open a comment or a template.
        for (QChar c : { u'<', u'>', u'&', u'\n', u'\r', u'\u2028', u'\u2029' }) {
            EXPECT_FALSE(literal.contains(c));
        }
        // A backtick in the page may only come from the text, which means the fixed part uses no
        // template literals.
        EXPECT_FALSE(page.contains(u'`') && !text.contains(u'`'));
        // The page around the text is the same whatever the text.
        QString skeleton = page;
        // With the literal swapped for two quotes the page must equal that of an empty text; a raw
        // copy of the text elsewhere would make them differ.
        skeleton.replace(literal, QStringLiteral("\"\""));
        EXPECT_EQ(skeleton, MarkdownPage::html(QString(), MarkdownOption(), ColorScheme::light));
    }
}

TEST(MarkdownPage, UnpairedSurrogatesAreEscaped)
{
    // The x keeps the high half 0xD800 and the low half 0xDC00 apart, so neither is part of a
    // character and both are written as escapes. The emoji below is stored as the pair D83D DE00
    // and passes through unescaped.
    const QString lone = QString(QChar(0xD800)) + u'x' + QChar(0xDC00);
    EXPECT_EQ(MarkdownPage::javaScriptStringLiteral(lone), QStringLiteral("\"\\ud800x\\udc00\""));
    const QString pair = QStringLiteral("\U0001F600");
    EXPECT_EQ(MarkdownPage::javaScriptStringLiteral(pair), u'"' + pair + u'"');
}

TEST(MarkdownPage, AddressesAreEscapedWhereTheyAppear)
{
    // The two addresses need different escaping: the style address sits in an HTML attribute,
    // where a quote becomes &quot;, and the module address sits in a script string, where a quote
    // gets a backslash in front.
    MarkdownPage::Addresses addresses;
    addresses.highlightStyle = QStringLiteral("x\"><script>alert(1)</script>");
    addresses.mermaidModule = QStringLiteral("m.mjs\"; alert(1); //");
    const QString page = MarkdownPage::html(QString(), MarkdownOption(), std::nullopt, addresses);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>alert(1)")));
    EXPECT_TRUE(page.contains(QStringLiteral("href=\"x&quot;&gt;&lt;script&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("import mermaid from \"m.mjs\\\"; alert(1); //\";")));
}
