// The Diff tool's page and model: what recomputes the coloured texts, which options each mode
// shows, and long texts compared off the main thread.
#include "tools/ToolPageSupport.h"
#include "tools/diff/ToolDiff.h"
#include "tools/diff/ToolDiffView.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/SegmentedPicker.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QPlainTextEdit>

using namespace brindlet;

namespace {

using Mode = ToolDiffManager::Mode;

void chooseMode(ToolDiffView& page, Mode mode)
{
    page.modePicker()->segment(int(ToolDiffManager::allModes().indexOf(mode)))->click();
}

void chooseCompare(ToolDiffView& page, Diff::CompareStyle style)
{
    const int index = int(Diff::allCompareStyles().indexOf(style));
    page.comparePicker()->setCurrentIndex(index);
    emit page.comparePicker()->activated(index);
}

// The characters of a coloured pane that have the removed or added background.
QString marked(const AttributedText& text)
{
    QString result;
    for (const QTextLayout::FormatRange& range : text.ranges) {
        const QColor color = range.format.background().color();
        if (color == DiffService::removedColor() || color == DiffService::addedColor()) {
            result += text.string.mid(range.start, range.length);
        }
    }
    return result;
}

} // namespace

TEST(ToolDiffGuiTest, StartsInEditWithEmptyTextsWordAndSideBySide)
{
    const ToolDiff tool;
    EXPECT_EQ(tool.name(), QStringLiteral("Diff"));
    EXPECT_EQ(tool.description(), QStringLiteral("Show difference between texts"));
    ToolDiffManager manager;
    EXPECT_EQ(manager.mode(), Mode::edit);
    EXPECT_EQ(manager.compareStyle(), Diff::CompareStyle::word);
    EXPECT_EQ(manager.visualDiffStyle(), Monaco::DiffStyle::sideBySide);
    ToolDiffView page(manager);
    EXPECT_EQ(testsupport::sectionTitles(page).mid(0, 2),
        (QStringList { QStringLiteral("Text 1"), QStringLiteral("Text 2") }));
    EXPECT_TRUE(page.editor1()->toPlainText().isEmpty());
    EXPECT_EQ(page.modePicker()->segment(0)->text(), QStringLiteral("Edit"));
    EXPECT_EQ(page.modePicker()->segment(2)->text(), QStringLiteral("Visual"));
    EXPECT_EQ(page.comparePicker()->currentText(), QStringLiteral("Word"));
    EXPECT_EQ(page.stylePicker()->currentText(), QStringLiteral("Side By Side"));
    EXPECT_EQ(page.stylePicker()->itemText(0), QStringLiteral("Inline"));
    EXPECT_EQ(manager.comparisons(), 0);
}

TEST(ToolDiffGuiTest, ComparesOnlyOnEnteringDiffOrChangingCompareThere)
{
    ToolDiffManager manager;
    auto page = std::make_unique<ToolDiffView>(manager);
    page->editor1()->setPlainText(QStringLiteral("the cat sat"));
    page->editor2()->setPlainText(QStringLiteral("the dog sat"));
    EXPECT_EQ(manager.text1(), QStringLiteral("the cat sat"));
    EXPECT_EQ(manager.comparisons(), 0); // typing never compares

    chooseMode(*page, Mode::diff);
    EXPECT_EQ(manager.comparisons(), 1);
    EXPECT_EQ(marked(manager.attr1()), QStringLiteral("cat"));
    EXPECT_EQ(marked(manager.attr2()), QStringLiteral("dog"));

    // A paste through the header changes the text, not the coloured panes.
    manager.text1Binding().set(QStringLiteral("a cow sat"));
    EXPECT_EQ(manager.comparisons(), 1);
    EXPECT_EQ(manager.attr1().string, QStringLiteral("the cat sat"));

    chooseCompare(*page, Diff::CompareStyle::character);
    EXPECT_EQ(manager.comparisons(), 2);
    EXPECT_EQ(manager.attr1().string, QStringLiteral("a cow sat"));

    chooseMode(*page, Mode::visual);
    chooseMode(*page, Mode::diff); // from Visual too
    EXPECT_EQ(manager.comparisons(), 3);
    chooseMode(*page, Mode::edit);
    chooseCompare(*page, Diff::CompareStyle::line); // outside Diff: nothing
    page->editor2()->setPlainText(QStringLiteral("a cow stood"));
    EXPECT_EQ(manager.comparisons(), 3);
    chooseMode(*page, Mode::diff);
    EXPECT_EQ(manager.comparisons(), 4);
    EXPECT_EQ(manager.attr2().string, QStringLiteral("a cow stood"));

    // Leaving the page and opening it again shows the last comparison without a new one.
    page.reset();
    ToolDiffView again(manager);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.comparisons(), 4);
    EXPECT_EQ(again.diffView2()->textView()->toPlainText(), QStringLiteral("a cow stood"));
    EXPECT_EQ(again.editor1()->toPlainText(), QStringLiteral("a cow sat"));
}

TEST(ToolDiffGuiTest, CompareShowsOnlyInDiffAndStyleOnlyInVisual)
{
    ToolDiffManager manager;
    ToolDiffView page(manager);
    const struct {
        Mode mode;
        bool compare;
        bool style;
        bool visual;
    } expected[] = {
        { Mode::diff, true, false, false },
        { Mode::visual, false, true, true },
        { Mode::edit, false, false, false },
        { Mode::visual, false, true, true },
        { Mode::diff, true, false, false },
    };
    for (const auto& step : expected) {
        chooseMode(page, step.mode);
        EXPECT_EQ(page.isCompareShown(), step.compare) << ToolDiffManager::rawValue(step.mode).toStdString();
        EXPECT_EQ(page.isStyleShown(), step.style) << ToolDiffManager::rawValue(step.mode).toStdString();
        EXPECT_EQ(page.visualView() != nullptr, step.visual) << ToolDiffManager::rawValue(step.mode).toStdString();
    }
}

TEST(ToolDiffGuiTest, LongTextsAreComparedOnTheWorkerAndOnlyTheLatestResultIsKept)
{
    ToolDiffManager manager;
    QString first;
    for (int line = 0; first.size() < ToolDiffManager::backgroundThreshold; ++line) {
        first += QStringLiteral("line %1 of the text\n").arg(line);
    }
    QString second = first;
    second.replace(QStringLiteral("line 7 "), QStringLiteral("row 7 "));
    manager.setText1(first);
    manager.setText2(second);
    QSignalSpy compared(&manager, &ToolDiffManager::comparedChanged);
    manager.setMode(Mode::diff); // on the worker: nothing yet
    EXPECT_TRUE(manager.isComparing());
    EXPECT_TRUE(manager.attr1().string.isEmpty());
    manager.setCompareStyle(Diff::CompareStyle::line); // a newer comparison: the first is dropped
    ASSERT_TRUE(compared.wait(30000));
    EXPECT_FALSE(manager.isComparing());
    EXPECT_EQ(compared.count(), 1);
    EXPECT_EQ(manager.attr1().string, first);
    EXPECT_EQ(marked(manager.attr1()), QStringLiteral("line 7 of the text\n"));
    EXPECT_EQ(marked(manager.attr2()), QStringLiteral("row 7 of the text\n"));
}
