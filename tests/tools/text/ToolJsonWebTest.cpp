/*
 * Exercises the JSON tool's page with its web-based editors: the buttons take the manager's input,
 * write the result or an error to its output, and the output editor follows. The manager is shared
 * by the pages and the tests, so it is cleared before each test. The web page takes new content
 * asynchronously, and the output pane counts as working until it has done so. The last test
 * therefore uses a virtual clock for the indicator's delay and a polling wait for the page.
 */
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "foundation/Scheduler.h"
#include "settings/SectionView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/text/ToolJson.h"
#include "tools/text/ToolJsonView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

using namespace brindlet;

namespace {

class ToolJsonPage : public ::testing::Test {
protected:
    // The manager's texts carry over from one test to the next, so both are emptied before a page
    // is created.
    void SetUp() override
    {
        manager.setInput(QString());
        manager.setOutput(QString());
    }
    // Taken from a temporary ToolJson, while the pages come from other temporaries; all of them
    // reach the same manager, which is why setting the input here affects the page under test.
    ToolJsonManager& manager = ToolJson().manager();
};

TEST_F(ToolJsonPage, ButtonsBeautifyAndMinifyTheInputIntoTheOutput)
{
    // createPage gives a plain pointer, and the test takes ownership of the page.
    std::unique_ptr<QWidget> page(ToolJson().createPage());
    auto* view = qobject_cast<ToolJsonView*>(page.get());
    ASSERT_NE(view, nullptr);
    page->resize(1200, 900);
    page->show();

    EXPECT_EQ(view->beautifyButton()->text(), QStringLiteral("Beautify"));
    EXPECT_EQ(view->minifyButton()->text(), QStringLiteral("Minify"));

    manager.setInput(QStringLiteral(R"({"b":1,"a":"x/y"})"));
    QTest::mouseClick(view->beautifyButton(), Qt::LeftButton);
    // Beautify sorts the keys, so "a" comes before "b", and leaves the slash as it is. Minify,
    // below, keeps the order of the input and escapes the slash.
    EXPECT_EQ(manager.output(), QStringLiteral("{\n  \"a\" : \"x/y\",\n  \"b\" : 1\n}"));
    // The output editor shows the new output.
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());

    QTest::mouseClick(view->minifyButton(), Qt::LeftButton);
    EXPECT_EQ(manager.output(), QStringLiteral(R"({"b":1,"a":"x\/y"})"));
    // Both buttons write only to the output; the input is still the text set above.
    EXPECT_EQ(manager.input(), QStringLiteral(R"({"b":1,"a":"x/y"})"));

    manager.setInput(QString());
    QTest::mouseClick(view->beautifyButton(), Qt::LeftButton);
    // A parse error is shown in the output, where it replaces the earlier result.
    EXPECT_TRUE(manager.output().startsWith(QStringLiteral("Unexpected end of input")));
}

TEST_F(ToolJsonPage, BothPanesHighlightJsonAndTheInputOffersPasteAndCopy)
{
    std::unique_ptr<QWidget> page(ToolJson().createPage());
    auto* view = qobject_cast<ToolJsonView*>(page.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ioView()->inputEditor()->editor()->option().language, Language::json);
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->option().language, Language::json);
    EXPECT_NE(view->ioView()->inputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view->ioView()->inputSection()->actionButtons()->copyButton(), nullptr);
    // The output can be copied but not pasted into, so its paste button is null.
    EXPECT_EQ(view->ioView()->outputSection()->actionButtons()->pasteButton(), nullptr);
    EXPECT_NE(view->ioView()->outputSection()->actionButtons()->copyButton(), nullptr);
}

TEST_F(ToolJsonPage, TheOutputPaneShowsTheBusyIndicatorUntilItsPageHasTakenANewOutput)
{
    // Set up before the page, so that the indicator's delay runs on the virtual clock.
    plimsworth::ScopedVirtualScheduler scheduler;
    std::unique_ptr<QWidget> page(ToolJson().createPage());
    auto* view = qobject_cast<ToolJsonView*>(page.get());
    ASSERT_NE(view, nullptr);
    page->resize(1200, 900);
    page->show();
    AceEditorHost& outputPage = view->ioView()->outputEditor()->editor()->host()->host();

    QString input = QStringLiteral("[");
    // Builds a large array of 2000 objects. Each ends in a comma, and the last comma is then
    // overwritten with the closing bracket, which keeps the text valid JSON.
    for (int i = 0; i < 2000; ++i) {
        input += QStringLiteral(R"({"id":%1,"name":"item %1","tags":["a","b/c"]},)").arg(i);
    }
    input.back() = QLatin1Char(']');
    manager.setInput(input);
    // Nothing from the page is handled until the wait below: the page cannot have answered.
    view->beautifyButton()->click();
    EXPECT_TRUE(view->ioView()->isWorking());
    // Steps to 1 ms before the delay ends and then over it: the pane is working from the click on,
    // but the indicator appears only when the full delay has passed.
    scheduler->advance(std::chrono::milliseconds(BusyIndicatorOverlay::delayMs - 1));
    EXPECT_FALSE(view->ioView()->showsBusyIndicator());
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(view->ioView()->showsBusyIndicator());

    ASSERT_TRUE(testsupport::waitUntil([&] { return !view->ioView()->isWorking(); }, 60000));
    EXPECT_FALSE(view->ioView()->showsBusyIndicator());
    // Stays empty until the page answers, which tells a missing answer from an empty text.
    std::optional<QString> shown;
    // Asks the web page itself for its text, since the view's own copy would not prove that the
    // page took it. The callback writes to a local variable, so the test waits for the answer
    // before going on.
    outputPage.evaluate(QStringLiteral("editor.getSession().getValue()"),
        [&](const ScriptResult& result) { shown = result.value.toString(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(*shown, manager.output());

    // Pressing again gives the same output: nothing is sent, nothing to wait for.
    view->beautifyButton()->click();
    EXPECT_FALSE(view->ioView()->isWorking());
}

} // namespace
