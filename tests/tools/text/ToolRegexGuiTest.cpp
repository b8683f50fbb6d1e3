/*
 * Drives the regex tool's page together with its manager and checks what a user would see:
 * sections, rows, highlight colours, the stop message and the busy indicator. Edits enter through
 * the page's widgets or the manager's setters, and a run follows half a second later on the
 * scheduler's clock, or at once through evaluate(). Tests that depend on the delay install a
 * virtual scheduler, advance it by hand and then call settle(), because the run itself takes real
 * time on a worker.
 */
#include "foundation/Scheduler.h"
#include "settings/SectionView.h"
#include "support/TestSupport.h"
#include "tools/ToolPageSupport.h"
#include "tools/framework/AttributedTextView.h"
#include "tools/framework/BusyIndicatorOverlay.h"
#include "tools/text/ToolRegex.h"
#include "tools/text/ToolRegexMatchesView.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <chrono>

using namespace brindlet;
using testsupport::sectionTitles;
using namespace std::chrono_literals;
using testsupport::drainMainQueue;

namespace {

// The longest a run may take to come back: a runaway pattern spends its allowance of the engine's
// steps in well under a second on an idle machine, many times that on a loaded one.
constexpr int runBound = 120000;

// Flattens each model row to "label range text", so "Match 1 1 → 3 ab" is the label "Match 1", the
// range "1 → 3" and the text "ab". The end of a range is exclusive.
QStringList rowTexts(const ToolRegexView& page)
{
    QStringList rows;
    const ToolRegexMatchesModel& model = *page.matchesView()->matchesModel();
    for (int i = 0; i < model.rowCount(); ++i) {
        const ToolRegexMatchesModel::Row row = model.row(i);
        rows << row.label() + QLatin1Char(' ') + row.rangeText() + QLatin1Char(' ') + row.group.text;
    }
    return rows;
}

// Reads the colour from the editor's document, not from the manager, and returns an empty string
// where no background is set. QColor::name() gives lower-case hex, hence the conversion to match
// the capitals in the expected values.
QString backgroundShownAt(const ToolRegexView& page, int position)
{
    QTextCursor cursor(page.textView()->textView()->document());
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat(); // the format of the character before
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color().name().toUpper() : QString();
}

// Waits for the run under way on the manager's worker, then for the page to take its results.
void settle(const ToolRegexManager& manager)
{
    // The run must already have started: before the scheduler reaches its due time isEvaluating()
    // is false, and this would return without waiting for anything.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !manager.isEvaluating(); }, runBound));
    drainMainQueue();
}

} // namespace

TEST(ToolRegexView, SectionsAndOptionsInOrder)
{
    ToolRegexManager manager;
    ToolRegexView page(manager);
    EXPECT_EQ(sectionTitles(page),
        (QStringList {
            QStringLiteral("Pattern"), QStringLiteral("Text"), QStringLiteral("Matches"), QStringLiteral("Options") }));
    EXPECT_FALSE(page.matchesSection()->isVisibleTo(&page)); // no matches yet
    QStringList toggles;
    for (const QCheckBox* toggle : page.optionToggles()) {
        toggles << toggle->text();
    }
    // Other tests here click toggles by index, 0 for case insensitive and 2 for ignore meta
    // characters, so they depend on this order too.
    EXPECT_EQ(toggles,
        (QStringList { "Case insensitive", "Allow comments and whitespace", "Ignore meta characters",
            "Dot matches line separators", "Anchor match lines", "Unix line separators", "Unicode word boundaries" }));
    EXPECT_GE(page.patternEditor()->minimumHeight(), ToolRegexView::patternMinimumHeight);
    EXPECT_GE(page.textView()->minimumHeight(), ToolRegexView::textMinimumHeight);
}

TEST(ToolRegexView, TypingHighlightsAndListsTheMatchesHalfASecondLater)
{
    // Declared before the manager so that it is in place when the manager is built and is
    // destroyed after it.
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolRegexManager manager;
    ToolRegexView page(manager);
    page.resize(900, 1200);
    page.show();

    QTest::keyClicks(page.patternEditor(), QStringLiteral("a(b)"));
    QTest::keyClicks(page.textView()->textView(), QStringLiteral("xab ab"));
    // The typed text reaches the manager at once; only the run is delayed.
    EXPECT_EQ(manager.text().string, QStringLiteral("xab ab"));
    // Virtual time stands still during the typing, so the run is due at 500 ms: not yet at 400,
    // but after the next 100.
    scheduler->advance(400ms);
    EXPECT_TRUE(manager.matches().isEmpty());
    scheduler->advance(100ms);
    settle(manager);

    EXPECT_TRUE(page.matchesSection()->isVisibleTo(&page));
    EXPECT_FALSE(page.stopLabel()->isVisibleTo(&page));
    EXPECT_EQ(rowTexts(page),
        (QStringList { QStringLiteral("Match 1 1 → 3 ab"), QStringLiteral("Group 1 2 → 3 b"),
            QStringLiteral("Match 2 4 → 6 ab"), QStringLiteral("Group 1 5 → 6 b") }));
    // Unit 0 is outside any match, unit 1 belongs to the whole match alone, and unit 2 lies in
    // both the match and group 1, where the group's colour wins.
    EXPECT_EQ(backgroundShownAt(page, 0), QString());
    EXPECT_EQ(backgroundShownAt(page, 1), QStringLiteral("#1ABC9C"));
    EXPECT_EQ(backgroundShownAt(page, 2), QStringLiteral("#16A085"));
    // Highlighting is not an edit: the caret stays where typing left it.
    EXPECT_EQ(page.textView()->textView()->textCursor().position(), 6);

    // The tool's own highlighting asks for no further run.
    const AttributedText highlighted = manager.text();
    // Four times the delay, so a run set off by storing the highlights would have come due by now.
    scheduler->advance(2s);
    settle(manager);
    EXPECT_EQ(manager.text(), highlighted);

    // An option that removes every match clears the highlights and the list.
    page.optionToggles().at(2)->click(); // literal pattern
    scheduler->advance(500ms);
    settle(manager);
    EXPECT_TRUE(manager.matches().isEmpty());
    EXPECT_FALSE(page.matchesSection()->isVisibleTo(&page));
    EXPECT_EQ(backgroundShownAt(page, 1), QString());

    // The undo keys in the text take back what was typed, not the highlights put on and taken
    // off since.
    const QKeyCombination undo = QKeySequence(QKeySequence::Undo)[0];
    QTest::keyClick(page.textView()->textView(), undo.key(), undo.keyboardModifiers());
    // A single undo empties the text, so all six typed characters must remain one undo step
    // despite the highlighting in between.
    EXPECT_EQ(manager.text().string, QString());
}

TEST(ToolRegexView, EachRowShowsItsMatchAndGroupWhereGroupsTakeNoPart)
{
    ToolRegexManager manager;
    ToolRegexView page(manager);
    struct Case {
        const char* pattern;
        const char* text;
        QStringList rows;
    };
    // Rows keep the group's number from the pattern: in "(a)|(b)" the second match lists Group 2
    // with no Group 1 row before it, since that group took no part.
    const QList<Case> cases {
        { "(a)|(b)", "ab",
            { QStringLiteral("Match 1 0 → 1 a"), QStringLiteral("Group 1 0 → 1 a"), QStringLiteral("Match 2 1 → 2 b"),
                QStringLiteral("Group 2 1 → 2 b") } },
        { "(x)?(y)", "yxy",
            { QStringLiteral("Match 1 0 → 1 y"), QStringLiteral("Group 2 0 → 1 y"), QStringLiteral("Match 2 1 → 3 xy"),
                QStringLiteral("Group 1 1 → 2 x"), QStringLiteral("Group 2 2 → 3 y") } },
        { "q", "abc", {} },
    };
    // The page is reused across the cases, so the last one also checks that earlier rows disappear
    // and the list hides.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        manager.setPattern(QString::fromUtf8(test.pattern));
        manager.setCharacters(QString::fromUtf8(test.text));
        // Starts the run directly instead of waiting out the delay, so no virtual clock is needed.
        QFuture<void> run = manager.evaluate();
        ASSERT_TRUE(testsupport::waitUntil([&] { return run.isFinished(); }, runBound));
        EXPECT_EQ(rowTexts(page), test.rows);
        EXPECT_EQ(page.matchesView()->isVisibleTo(&page), !test.rows.isEmpty());
    }
}

TEST(ToolRegexView, PasteIntoTheTextReplacesItAndMatchingFollows)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolRegexManager manager;
    manager.setPattern(QStringLiteral("A"));
    ToolRegexView page(manager);
    page.show();
    // Found by position, Pattern being 0 and Text 1; a section placed ahead of it would shift the
    // index.
    auto* text = page.findChildren<SectionView*>().at(1);
    ASSERT_NE(text->actionButtons()->pasteButton(), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("a"));
    text->actionButtons()->pasteFromClipboard();
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.text().string == QStringLiteral("a"); }));
    drainMainQueue();
    EXPECT_EQ(page.textView()->textView()->toPlainText(), QStringLiteral("a"));

    page.optionToggles().at(0)->click(); // case insensitive
    scheduler->advance(500ms);
    settle(manager);
    EXPECT_EQ(rowTexts(page), QStringList { QStringLiteral("Match 1 0 → 1 a") });
}

TEST(ToolRegexView, ARunawayPatternSaysTheBacktrackingLimitStoppedIt)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolRegexManager manager;
    ToolRegexView page(manager);
    page.show();
    manager.setPattern(QStringLiteral("(a+)+$"));
    // The final b keeps $ from matching after the a's, so the engine tries the ways to split them
    // between the two plus signs: 2^39 for 40 letters.
    manager.setCharacters(QString(40, QLatin1Char('a')) + QLatin1Char('b'));
    scheduler->advance(500ms);
    settle(manager);
    // The section is visible without any matches because it also holds the stop message; only the
    // list inside it is hidden.
    EXPECT_TRUE(page.matchesSection()->isVisibleTo(&page));
    EXPECT_TRUE(page.stopLabel()->isVisibleTo(&page));
    EXPECT_EQ(page.stopLabel()->text(), manager.stopMessage());
    EXPECT_TRUE(page.stopLabel()->text().contains(QStringLiteral("backtracked")));
    EXPECT_FALSE(page.matchesView()->isVisibleTo(&page));
}

TEST(ToolRegexView, TheBusyIndicatorShowsWhileARunLastsAndAnEditEndsIt)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolRegexManager manager;
    ToolRegexView page(manager);
    page.resize(900, 1200);
    page.show();
    // A runaway over 2 M units: the engine's allowance for such a text is seconds of work.
    manager.setCharacters(QString(2'000'000, QLatin1Char('a')) + QLatin1Char('b'));
    manager.setPattern(QStringLiteral("(a+)+$"));
    scheduler->advance(500ms);
    // Advancing the clock takes almost no real time, so the run must be slow enough to be still
    // under way at each check until the edit.
    ASSERT_TRUE(manager.isEvaluating());
    EXPECT_FALSE(page.busyIndicator()->isShown()); // quick runs show nothing
    scheduler->advance(std::chrono::milliseconds(BusyIndicatorOverlay::delayMs));
    EXPECT_TRUE(page.busyIndicator()->isShown());

    // Typing a new pattern stops that run; the next one finds the match.
    page.patternEditor()->setPlainText(QStringLiteral("b$"));
    // The edit ends the run immediately, before the delay for the next one has passed.
    EXPECT_FALSE(manager.isEvaluating());
    EXPECT_FALSE(page.busyIndicator()->isShown());
    scheduler->advance(500ms);
    settle(manager);
    EXPECT_FALSE(page.busyIndicator()->isShown());
    // The a's fill units 0 to 1999999, which puts the b at 2000000.
    EXPECT_EQ(rowTexts(page), QStringList { QStringLiteral("Match 1 2000000 → 2000001 b") });
}
