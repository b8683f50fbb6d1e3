/*
 * Drives the text formatting page through its widgets with clicks and key presses, and checks both
 * what the page shows and what the manager holds. Two kinds of waiting meet here. Edits to a name
 * or script reach the list after half a second of virtual time, so the tests advance the
 * scheduler; a script runs on a worker, so its output is awaited with waitUntil. Each test has its
 * own temporary store and starts with an empty list.
 */
#include "foundation/Persistor.h"
#include "foundation/Scheduler.h"
#include "support/TestSupport.h"
#include "tools/ToolPageSupport.h"
#include "tools/framework/ToolIOView.h"
#include "tools/text/ToolFormatText.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace brindlet;
using namespace std::chrono_literals;
using testsupport::sectionTitles;

namespace {

class ToolFormatTextViewTest : public ::testing::Test {
protected:
    ToolFormatTextViewTest()
    {
        durrowcache::Options options;
        options.directoryUrl = m_dir.path();
        // The store points at this test's temporary folder, so no transform from another test or a
        // user's own settings can appear in the list.
        m_persistor = std::make_unique<plimsworth::Persistor>(options);
        m_manager = std::make_unique<ToolFormatTextManager>(*m_persistor);
    }

    // Reads the texts from the list widget and not from the manager, so a view that fails to
    // follow a change is noticed.
    QStringList rows(const ToolFormatTextOptionView& view) const
    {
        QStringList rows;
        for (int i = 0; i < view.list()->count(); ++i) {
            rows << view.list()->item(i)->text();
        }
        return rows;
    }

    // The order of these members matters. The manager is built on the store and the store on the
    // folder; destruction runs in reverse, so each goes before what it rests on. The pages are
    // locals of the tests and go before all of them.
    plimsworth::ScopedVirtualScheduler m_scheduler;
    QTemporaryDir m_dir;
    std::unique_ptr<plimsworth::Persistor> m_persistor;
    std::unique_ptr<ToolFormatTextManager> m_manager;
};

} // namespace

TEST_F(ToolFormatTextViewTest, PanesListAndEditor)
{
    ToolFormatTextView page(*m_manager);
    EXPECT_EQ(sectionTitles(page),
        (QStringList {
            QStringLiteral("Input"), QStringLiteral("Output"), QStringLiteral("Name"), QStringLiteral("Function") }));
    EXPECT_EQ(page.formatButton()->text(), QStringLiteral("Format"));
    EXPECT_TRUE(page.formatButton()->isEnabled());
    ToolFormatTextOptionView* options = page.optionView();
    EXPECT_EQ(options->list()->width(), ToolFormatTextOptionView::listWidth);
    // With no transform to show, the list, the name and the script are all empty, yet the Format
    // button stays enabled.
    EXPECT_EQ(options->list()->count(), 0);
    EXPECT_EQ(options->nameField()->text(), QString());
    EXPECT_EQ(options->scriptEditor()->toPlainText(), QString());
    ASSERT_NE(options->functionSection()->actionButtons()->pasteButton(), nullptr);
    ASSERT_NE(options->functionSection()->actionButtons()->copyButton(), nullptr);
}

TEST_F(ToolFormatTextViewTest, TheListAndItsButtonsAreInViewAtTheDefaultWindowSize)
{
    ToolFormatTextView page(*m_manager);
    ToolFormatTextOptionView* options = page.optionView();
    testsupport::showAt(page, testsupport::defaultToolPageSize);
    // The element type is spelled out because the pointers have different widget types, from which
    // a plain braced list could not deduce one.
    for (QWidget* shown : std::initializer_list<QWidget*> { page.formatButton(), options->list(), options->addButton(),
             options->deleteButton(), options->nameField(), options->scriptEditor() }) {
        EXPECT_TRUE(testsupport::isInView(page, *shown)) << shown->metaObject()->className();
    }
    // At the default size the list may be squeezed below its full height, but not below its
    // minimum.
    EXPECT_GE(options->list()->height(), ToolFormatTextOptionView::listMinimumHeight);
    // Given room, the panes and then the list have their full heights.
    testsupport::showAt(page, QSize(1000, 1800));
    EXPECT_EQ(options->list()->height(), ToolFormatTextOptionView::listHeight);
}

TEST_F(ToolFormatTextViewTest, AddRenameRunAndDelete)
{
    ToolFormatTextView page(*m_manager);
    page.resize(1200, 1400);
    page.show();
    ToolFormatTextOptionView* options = page.optionView();

    options->addButton()->click();
    EXPECT_EQ(rows(*options), QStringList { QStringLiteral("Formatter 0") });
    // The first transform added is selected at once, which is what fills the name field and the
    // editor below.
    EXPECT_EQ(options->list()->currentRow(), 0);
    EXPECT_EQ(options->nameField()->text(), QStringLiteral("Formatter 0"));
    EXPECT_EQ(options->scriptEditor()->toPlainText(), ToolFormatTextManager::defaultScript());

    // Selecting everything first makes the typed keys replace the old name instead of being
    // inserted into it.
    options->nameField()->selectAll();
    QTest::keyClicks(options->nameField(), QStringLiteral("Trim"));
    // The list keeps the old name until 500 ms have passed without another edit.
    EXPECT_EQ(rows(*options), QStringList { QStringLiteral("Formatter 0") });
    m_scheduler->advance(500ms);
    EXPECT_EQ(rows(*options), QStringList { QStringLiteral("Trim") });

    QTest::keyClicks(page.ioView()->inputEditor(), QStringLiteral("  padded  "));
    // The transform still has the default script, which trims its input, so the blanks on both
    // sides disappear.
    page.formatButton()->click();
    // The transform runs on a worker; its output arrives on the main thread.
    EXPECT_TRUE(testsupport::waitUntil(
        [&page] { return page.ioView()->outputEditor()->toPlainText() == QStringLiteral("padded"); }, 30000));

    // A second transform, picked from the list, runs instead.
    options->addButton()->click();
    // The new row goes on top and is numbered by the one transform already there. The selection
    // stays with "Trim", now in the second row, so row 0 has to be picked by hand.
    EXPECT_EQ(rows(*options), (QStringList { QStringLiteral("Formatter 1"), QStringLiteral("Trim") }));
    EXPECT_EQ(m_manager->selected()->name, QStringLiteral("Trim"));
    options->list()->setCurrentRow(0);
    EXPECT_EQ(m_manager->selected()->name, QStringLiteral("Formatter 1"));
    options->scriptEditor()->selectAll();
    QTest::keyClicks(options->scriptEditor(), QStringLiteral("function format(t) { return t.length }"));
    page.activateWindow();
    // The key press below has to reach an active window, so the test stops here if the page does
    // not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // The scheduler is not advanced after the typing, so the run has to use the script as edited
    // and not the one in the list. The result "10" is the length of "  padded  ", 2 + 6 + 2; the
    // default script would have given "padded".
    QTest::keyClick(options->scriptEditor(), Qt::Key_Return, Qt::ControlModifier);
    // The transform runs on a worker; its output arrives on the main thread.
    EXPECT_TRUE(testsupport::waitUntil(
        [&page] { return page.ioView()->outputEditor()->toPlainText() == QStringLiteral("10"); }, 30000));

    options->deleteButton()->click();
    // The second click works without picking a row, because the selection passes to the remaining
    // transform after the first.
    options->deleteButton()->click();
    EXPECT_TRUE(rows(*options).isEmpty());
    EXPECT_FALSE(options->deleteButton()->isEnabled());
    EXPECT_EQ(options->nameField()->text(), QString());
    EXPECT_EQ(options->scriptEditor()->toPlainText(), QString());
}

TEST_F(ToolFormatTextViewTest, TypingIntoTheEmptyEditorKeepsWhatWasTyped)
{
    ToolFormatTextView page(*m_manager);
    page.show();
    ToolFormatTextOptionView* options = page.optionView();
    // The keys arrive one by one. The first has to create a transform, and loading that transform
    // into the editor must not replace the typed text with the default script; the later keys must
    // go to the same transform, hence the single row below.
    QTest::keyClicks(options->scriptEditor(), QStringLiteral("function format(t) { return '<' + t + '>' }"));
    EXPECT_EQ(options->scriptEditor()->toPlainText(), QStringLiteral("function format(t) { return '<' + t + '>' }"));
    EXPECT_EQ(rows(*options), QStringList { QStringLiteral("Formatter 0") });
    EXPECT_EQ(options->nameField()->text(), QStringLiteral("Formatter 0"));
    m_scheduler->advance(500ms);
    // Only after the wait is the script looked up in the manager's own list; the run that follows
    // then wraps "x" into "<x>".
    EXPECT_EQ(m_manager->transforms().first().script, QStringLiteral("function format(t) { return '<' + t + '>' }"));
    QTest::keyClicks(page.ioView()->inputEditor(), QStringLiteral("x"));
    page.formatButton()->click();
    EXPECT_TRUE(testsupport::waitUntil(
        [&page] { return page.ioView()->outputEditor()->toPlainText() == QStringLiteral("<x>"); }, 30000));
}
