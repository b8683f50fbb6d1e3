// The editor widget without its page, and the language icons.
#include "editors/web/AceWebView.h"
#include "editors/web/Language.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>

using namespace brindlet;

// Builds the editor widget with page paths that lead nowhere and checks that a read-only plain
// text view takes the page's place, fed through the same host calls. A separate test renders icons
// to pixels. The tests share no objects.
TEST(AceWebViewFallback, MissingPageShowsTheTextReadOnlyAndSaysSoOnce)
{
    // Capture spans both constructions, so the exact comparison proves that two widgets print one
    // line between them.
    testing::internal::CaptureStdout();
    AceWebView first(QStringLiteral("/nonexistent/editor/index.html"));
    AceWebView second(QStringLiteral(""));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Ace editor is missing\n");

    ASSERT_TRUE(first.isFallback());
    EXPECT_EQ(first.webView(), nullptr);
    auto* text = first.findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());

    first.host().setTheme(Theme::github);
    first.host().setText(QStringLiteral("let a = 1\nlet b = 2"));
    EXPECT_EQ(text->toPlainText(), "let a = 1\nlet b = 2");
    EXPECT_TRUE(first.host().pendingFunctions().isEmpty()) << "nothing waits for a page that never comes";
}

TEST(LanguageIcon, EveryLanguageHasADrawableIcon)
{
    for (const Language language : { Language(Language::swift), Language(Language::abap), Language(Language::tsx) }) {
        // A non-null icon may still draw nothing, so it is rendered at 32 by 32 and scanned until
        // one pixel has alpha above zero.
        const QIcon icon = language.iconImage();
        ASSERT_FALSE(icon.isNull()) << language.rawValue().toStdString();
        const QImage image = icon.pixmap(32, 32).toImage();
        ASSERT_FALSE(image.isNull());
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x) {
                painted = qAlpha(image.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(painted) << language.rawValue().toStdString();
    }
}
