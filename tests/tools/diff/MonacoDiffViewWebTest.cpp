// The visual diff in a real web view: the page holds both texts exactly as given (markup that
// would end a script, escapes, tokens, a 5 MB text) and Monaco shows them.
#include "support/WebTestSupport.h"
#include "tools/diff/MonacoDiffView.h"

#include <gtest/gtest.h>

using namespace brindlet;
using testsupport::evaluate;
using testsupport::waitUntil;

TEST(MonacoDiffViewWebTest, PageHoldsBothTextsByteForByte)
{
    QString text1 = QStringLiteral("</script><script>document.title = 'broken'</script>\n"
                                   "C:\\dir\\ `tick` ${x} ♞TEXT2♞ caf\u00e9 \U0001F600\n");
    QString text2 = QStringLiteral("</SCRIPT> <!-- x --> ♞THEME♞\nC:\\dir\\ `tock` ${y}\n");
    // About 5 MB of lines on the second side.
    QString big = text2;
    for (int line = 0; big.size() < 5 * 1024 * 1024; ++line) {
        big += QStringLiteral("%1: the quick brown fox jumps over the lazy dog `${line}` \\ </script>\n").arg(line);
    }
    Monaco::DiffStyle style = Monaco::DiffStyle::sideBySide;
    for (const QString& second : { text2, big }) {
        MonacoDiffView view(plimsworth::Binding<QString>::to(text1),
            plimsworth::Binding<QString>([&second] { return second; }, [](const QString&) {}),
            plimsworth::Binding<Monaco::DiffStyle>::to(style));
        bool ok = false;
        bool finished = false;
        QObject::connect(&view, &MonacoDiffView::loadFinished, [&](bool success) {
            ok = success;
            finished = true;
        });
        view.resize(1000, 700);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        ASSERT_TRUE(ok);
        brindlet::WebSurface* page = view.surface();
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.original")).toString(), text1);
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.modified")).toString(), second);
        EXPECT_NE(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("broken"));
        // Monaco itself shows them.
        ASSERT_TRUE(
            waitUntil([&] { return evaluate(page, QStringLiteral("!!window.brindletDiff.editor")).toBool(); }, 60000));
        EXPECT_EQ(
            evaluate(page, QStringLiteral("window.brindletDiff.editor.getModel().original.getValue()")).toString(),
            text1);
        EXPECT_EQ(
            evaluate(page, QStringLiteral("window.brindletDiff.editor.getModel().modified.getValue()")).toString(),
            second);
        EXPECT_EQ(evaluate(page, QStringLiteral("window.brindletDiff.renderSideBySide")).toBool(),
            style == Monaco::DiffStyle::sideBySide);
        style = Monaco::DiffStyle::inline_;
    }
}
