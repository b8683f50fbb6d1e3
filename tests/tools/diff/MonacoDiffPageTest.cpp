// The visual diff page builder: escaping of the texts, one-pass tokens, theme and layout, and
// the template resource.
#include "tools/diff/MonacoDiffPage.h"
#include "script/JSContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace brindlet;

using Scheme = MonacoDiffPage::ColorScheme;

TEST(MonacoDiffPageTest, TextsComeBackExactlyFromTheTemplateLiteral)
{
    // Covers what a template literal or a script element treats specially: backslashes, backticks,
    // `${`, closing tags, carriage returns, the page's own tokens, a NUL, and halves of surrogate
    // pairs that stand alone.
    const QList<QString> texts {
        QString(),
        QStringLiteral("C:\\path\\to\\file \\n \\` \\${"),
        QStringLiteral("a `quoted` text with ${value} and $plain and $ {spaced}"),
        QStringLiteral("</script><script>alert(1)</script><!-- -->"),
        QStringLiteral("windows\r\nlines\rold mac\n"),
        QStringLiteral("tokens ♞TEXT1♞ ♞TEXT2♞ ♞THEME♞ ♞RENDER_SIDE_BY_SIDE♞ ♞"),
        QStringLiteral("emoji \U0001F600, e\u0301, \u2028 \u2029 tab\tend"),
        QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high and ") + QChar(0xDC00) + QStringLiteral(" low"),
        QStringLiteral("trailing backslash \\"),
        QStringLiteral("ends in a lone high ") + QChar(0xD83D),
        QString(QChar(0xDE00)) + QStringLiteral("`starts` with a lone low"),
    };
    JSContext context;
    for (const QString& text : texts) {
        const QString escaped = MonacoDiffPage::templateLiteralText(text);
        // Without a "<" the text cannot hold a closing script tag, which would end the script
        // element in the middle of the literal.
        EXPECT_FALSE(escaped.contains(QLatin1Char('<'))) << text.toStdString();
        // JavaScript reads a raw carriage return in a template literal as a line feed, so "\r\n"
        // would come back as "\n" unless it is escaped.
        EXPECT_FALSE(escaped.contains(QLatin1Char('\r'))) << text.toStdString();
        // The script engine itself undoes the escaping, so the check does not depend on how a
        // character was escaped, just on what comes back.
        const JSValue value = context.evaluateScript(QLatin1Char('`') + escaped + QLatin1Char('`'));
        ASSERT_TRUE(value.isString()) << text.toStdString();
        EXPECT_EQ(*value.toString(), text) << text.toStdString();
    }
}

TEST(MonacoDiffPageTest, TokensAreReplacedInOnePass)
{
    // Has a known token twice, an unknown token and a lone marker; the last two must stay as they
    // are.
    const QString pageTemplate
        = QStringLiteral("<script>a = `♞TEXT1♞`; b = `♞TEXT2♞`; t = '♞THEME♞'; s = ♞RENDER_SIDE_BY_SIDE♞; "
                         "again = `♞TEXT1♞`; keep = '♞OTHER♞ ♞'</script>");
    // The texts contain tokens themselves. Replacing one token after another would put the second
    // text inside the first; in a single pass they remain plain text.
    const auto page = MonacoDiffPage::html(pageTemplate, QStringLiteral("one ♞TEXT2♞ ♞THEME♞"),
        QStringLiteral("two ♞TEXT1♞"), Scheme::dark, Monaco::DiffStyle::inline_);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(*page,
        QStringLiteral("<script>a = `one ♞TEXT2♞ ♞THEME♞`; b = `two ♞TEXT1♞`; t = 'vs-dark'; s = false; "
                       "again = `one ♞TEXT2♞ ♞THEME♞`; keep = '♞OTHER♞ ♞'</script>"));

    // Without a colour scheme the page takes the light theme.
    const struct {
        std::optional<Scheme> scheme;
        Monaco::DiffStyle style;
        const char* expected;
    } cases[] = {
        { Scheme::light, Monaco::DiffStyle::sideBySide, "vs-light true" },
        { Scheme::dark, Monaco::DiffStyle::sideBySide, "vs-dark true" },
        { std::nullopt, Monaco::DiffStyle::inline_, "vs-light false" },
    };
    for (const auto& c : cases) {
        // Both texts are empty, so their tokens vanish and just the theme and the layout flag are
        // left to compare.
        EXPECT_EQ(MonacoDiffPage::html(QStringLiteral("♞THEME♞ ♞RENDER_SIDE_BY_SIDE♞♞TEXT1♞♞TEXT2♞"), QString(),
                      QString(), c.scheme, c.style),
            QString::fromLatin1(c.expected));
    }
    // Without a template there is no page, not an empty one.
    EXPECT_EQ(MonacoDiffPage::html(
                  std::nullopt, QStringLiteral("a"), QStringLiteral("b"), Scheme::light, Monaco::DiffStyle::sideBySide),
        std::nullopt);
    EXPECT_EQ(Monaco::rawValue(Monaco::DiffStyle::inline_), QStringLiteral("Inline"));
    EXPECT_EQ(Monaco::diffStyle(QStringLiteral("Side By Side")), Monaco::DiffStyle::sideBySide);
    // The stored name has to match with its case.
    EXPECT_EQ(Monaco::diffStyle(QStringLiteral("side by side")), std::nullopt);
}

TEST(MonacoDiffPageTest, TemplateIsReadAsUtf8OrNotAtAll)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.html"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte E9 opens a sequence of three bytes in UTF-8, but a space follows, so the file is
    // not valid. It must be refused as a whole, not read with replacement characters.
    file.write("caf\xe9 ♞TEXT1♞");
    file.close();
    EXPECT_EQ(MonacoDiffPage::templateText(broken), std::nullopt);
    EXPECT_EQ(MonacoDiffPage::templateText(folder.filePath(QStringLiteral("missing.html"))), std::nullopt);
    EXPECT_EQ(MonacoDiffPage::templateText(QString()), std::nullopt);

    // The built template holds the texts in template literals and loads Monaco from its folder.
    const std::optional<QString> built = MonacoDiffPage::templateText();
    ASSERT_TRUE(built.has_value());
    // The backticks are part of the check: the texts are escaped for a template literal and would
    // not be right inside ordinary quotes.
    EXPECT_TRUE(built->contains(QStringLiteral("`♞TEXT1♞`")));
    EXPECT_TRUE(built->contains(QStringLiteral("`♞TEXT2♞`")));
    EXPECT_TRUE(built->contains(QStringLiteral("♞THEME♞")));
    EXPECT_TRUE(built->contains(QStringLiteral("♞RENDER_SIDE_BY_SIDE♞")));
    EXPECT_FALSE(built->contains(QStringLiteral("://"))); // nothing from elsewhere
}
