// The Generate Model page with its code panes and the bundled library.
#include "editors/web/AceEditorView.h"
#include "editors/web/EditorView.h"
#include "foundation/Scheduler.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/framework/ToolAceEditorIOView.h"
#include "tools/framework/ToolIOManager.h"
#include "tools/generators/ToolGenerateModel.h"
#include "tools/generators/ToolGenerateModelView.h"

#include "support/TestSupport.h"
#include "tools/EditorPageSupport.h"
#include "tools/ToolPageSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace brindlet;

namespace {

// The tool's page, made into `page` and shown.
ToolGenerateModelView* shownPage(std::unique_ptr<QWidget>& page)
{
    page.reset(ToolGenerateModel().createPage());
    page->resize(1200, 1000);
    page->show();
    return qobject_cast<ToolGenerateModelView*>(page.get());
}

TEST(GenerateModelPage, GenerateFillsTheOutputPaneInTheTargetLanguagesMode)
{
    ToolGenerateModelManager& manager = ToolGenerateModel().manager();
    std::unique_ptr<QWidget> page;
    ToolGenerateModelView* view = shownPage(page);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->generateButton()->text(), QStringLiteral("Generate"));
    EXPECT_EQ(view->ioView()->inputEditor()->editor()->option().language, Language::json);
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->option().language, Language::swift);

    manager.setInput(QStringLiteral(R"({"title": "Fox", "count": 3})"));
    QuickType::Options options = manager.options();
    options.typeName = QStringLiteral("Note");
    manager.setOptions(options);
    QTest::mouseClick(view->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !manager.output().isEmpty(); }));
    EXPECT_TRUE(manager.output().contains(QStringLiteral("struct Note"))) << qPrintable(manager.output());
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());

    // Another language: the pane changes mode at once and keeps the old code until Generate.
    const QString swiftCode = manager.output();
    view->optionSections()->rendererSection()->languagePicker()->setCurrentText(QStringLiteral("Typescript"));
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->option().language, Language::tsx);
    EXPECT_EQ(manager.output(), swiftCode);
    QTest::mouseClick(view->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.output() != swiftCode; }));
    EXPECT_TRUE(manager.output().contains(QStringLiteral("export interface Note"))) << qPrintable(manager.output());
    EXPECT_EQ(view->ioView()->outputEditor()->editor()->content(), manager.output());
}

TEST(GenerateModelPage, TheOutputPaneShowsTheBusyIndicatorWhileAGenerationLasts)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolGenerateModelManager& manager = ToolGenerateModel().manager();
    std::unique_ptr<QWidget> page;
    ToolGenerateModelView* view = shownPage(page);
    ASSERT_NE(view, nullptr);
    manager.setInput(QStringLiteral(R"({"busy": true, "level": 2})"));
    QuickType::Options options = manager.options();
    options.typeName = QStringLiteral("Busy");
    manager.setOptions(options);

    // Nothing queued for the main thread is handled until the wait below: the answer cannot
    // have been written.
    view->generateButton()->click();
    EXPECT_TRUE(manager.isWorking());
    scheduler->advance(std::chrono::milliseconds(BusyIndicatorOverlay::delayMs - 1));
    EXPECT_FALSE(view->ioView()->showsBusyIndicator());
    scheduler->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(view->ioView()->showsBusyIndicator());

    ASSERT_TRUE(testsupport::waitUntil([&] { return !view->ioView()->isWorking(); }, 30000));
    EXPECT_FALSE(view->ioView()->showsBusyIndicator());
    EXPECT_TRUE(manager.output().contains(QStringLiteral("Busy"))) << qPrintable(manager.output());
}

// A paste over the tool's limit into the input pane's own editor is refused by its page as it is
// made: the sample never reaches the program, and the output says why at once (not only at the
// next Generate).
TEST(GenerateModelPage, APasteOverTheLimitIntoTheInputEditorIsRefusedByItsPage)
{
    ToolGenerateModelManager& manager = ToolGenerateModel().manager();
    const QString sample = QStringLiteral(R"({"kept": true})");
    manager.setInput(sample);
    manager.setOutput(QString());
    std::unique_ptr<QWidget> page;
    ToolGenerateModelView* view = shownPage(page);
    ASSERT_NE(view, nullptr);
    EditorView* input = view->ioView()->inputEditor();
    ASSERT_TRUE(testsupport::waitUntil([&] { return input->editor()->host()->host().pageLoaded(); }, 30000));
    testsupport::ReportWatch reports(input);

    testsupport::pasteInPage(input, ToolGenerateModelManager::maximumInputSize + 1);
    const QString tooLong = ToolIOManager::tooLongMessage(ToolGenerateModelManager::maximumInputSize);
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.output() == tooLong; }, 30000));
    EXPECT_EQ(manager.input(), sample);
    EXPECT_EQ(reports.longest, 0);
    EXPECT_FALSE(manager.isWorking());
}

// A sample nested deeper than the worker's stack allows ends with the library's error, not a crash.
TEST(GenerateModelPage, ADeeplyNestedSampleEndsWithAnError)
{
    ToolGenerateModelManager& manager = ToolGenerateModel().manager();
    manager.setOutput(QString());
    manager.setInput(QStringLiteral("[").repeated(200000) + QStringLiteral("]").repeated(200000));
    testing::internal::CaptureStdout();
    const bool answered = testsupport::waitUntil([future = manager.generate()] { return future.isFinished(); }, 30000);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(answered);
    // The library's error, shown and printed.
    EXPECT_TRUE(manager.output().contains(QStringLiteral("call stack"))) << qPrintable(manager.output());
    EXPECT_EQ(printed, manager.output().toStdString() + "\n");
}

// In the room the page has in a window of the default size, the whole option form shows below
// the panes, without scrolling; a lower page scrolls to it.
TEST(GenerateModelPage, TheOptionFormFitsBelowThePanesAtTheDefaultWindowSize)
{
    ToolGenerateModelManager& manager = ToolGenerateModel().manager();
    QuickType::Options options = manager.options();
    options.lang = QuickType::Language::swift; // the tallest form: its Swift rows show
    manager.setOptions(options);
    std::unique_ptr<QWidget> page(ToolGenerateModel().createPage());
    auto* view = qobject_cast<ToolGenerateModelView*>(page.get());
    ASSERT_NE(view, nullptr);
    testsupport::showAt(*page, testsupport::defaultToolPageSize);
    ASSERT_TRUE(view->optionSections()->swiftOptionView()->isVisibleTo(page.get()));

    EXPECT_TRUE(testsupport::isInView(*page, *view->optionSections()))
        << testsupport::rectIn(*page, *view->optionSections()).bottom() << " in " << page->height();
    EXPECT_EQ(view->ioView()->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(view->ioView()->inputSection()->height(), ToolGenerateModelView::paneMinimumHeight);
    EXPECT_GE(view->ioView()->outputSection()->height(), ToolGenerateModelView::paneMinimumHeight);

    testsupport::showAt(*page, testsupport::smallestToolPageSize);
    EXPECT_GT(view->ioView()->verticalScrollBar()->maximum(), 0) << "the form is reached by scrolling";
    EXPECT_GE(view->ioView()->inputSection()->height(), ToolGenerateModelView::paneMinimumHeight);
}

} // namespace
