// The language picker.
#include "library/SelectLanguageView.h"
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace brindlet;
using namespace Qt::StringLiterals;

namespace {

// The rectangle is in viewport coordinates, so a click at a point inside it must be sent to
// list->viewport() rather than to the list widget.
QRect rowRect(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row));
}

} // namespace

TEST(SelectLanguageViewGui, SearchFiltersAndClearingShowsAllAgain)
{
    // Declared before the picker, so it is destroyed after it and the binding never outlives the
    // value it points at.
    std::optional<Language> bound;
    SelectLanguageView picker(plimsworth::Binding<std::optional<Language>>::to(bound), [] {});
    EXPECT_EQ(picker.searchField()->placeholderText(), u"Search"_s);
    EXPECT_EQ(picker.shownLanguages(), Language::sortedCases());

    // Typed in upper case on purpose: the filter must still find the one title that contains these
    // letters.
    QTest::keyClicks(picker.searchField(), u"SWI"_s);
    EXPECT_EQ(picker.shownLanguages(), QList<Language> { Language::swift });
    picker.searchField()->clear();
    EXPECT_EQ(picker.shownLanguages(), Language::sortedCases());
    EXPECT_EQ(bound, std::nullopt); // searching writes nothing
    EXPECT_EQ(picker.list()->currentItem(), nullptr); // no language, no check mark
}

TEST(SelectLanguageViewGui, ClickingARowWritesItThenDismissesAndReopeningShowsTheCheck)
{
    std::optional<Language> bound = Language::text;
    int dismissals = 0;
    {
        // The inner scope destroys this picker before the next one is built, so whatever the
        // reopened picker shows as checked can come from bound alone.
        SelectLanguageView picker(plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; });
        picker.resize(300, 400);
        picker.show();
        picker.setSearchText(u"rust"_s);
        // The click below goes to row 0 by position, so the test stops here unless that row is
        // Rust.
        ASSERT_EQ(picker.shownLanguages(), QList<Language> { Language::rust });
        QListWidget* list = picker.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
        EXPECT_EQ(bound, Language::rust);
        EXPECT_EQ(dismissals, 1);
    }
    SelectLanguageView reopened(plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; });
    // The word typed in the first picker must not carry over, or the reopened list would start
    // filtered.
    EXPECT_EQ(reopened.searchText(), QString());
    ASSERT_NE(reopened.list()->currentItem(), nullptr);
    EXPECT_EQ(reopened.list()->currentItem()->text(), u"Rust"_s);
}

TEST(SelectLanguageViewGui, KeyboardMovesWriteWithoutClosingAndFocusAloneWritesNothing)
{
    std::optional<Language> bound;
    int dismissals = 0;
    SelectLanguageView picker(plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; });
    picker.resize(300, 400);
    picker.show();
    // Two rows remain after this search, which the test needs: one for the first Down and another
    // for the second to move to.
    picker.setSearchText(u"java"_s);
    ASSERT_EQ(picker.shownLanguages(), (QList<Language> { Language::java, Language::javascript }));
    picker.list()->setFocus();
    // Giving the list focus must not count as choosing a row, although bound is empty and there is
    // nothing to check.
    EXPECT_EQ(bound, std::nullopt);

    QTest::keyClick(picker.list(), Qt::Key_Down);
    ASSERT_TRUE(bound.has_value());
    // The test does not fix which language comes first; it requires the second Down to write a
    // different one. That works if the first press lands on the upper row, leaving one below it.
    const Language first = *bound;
    QTest::keyClick(picker.list(), Qt::Key_Down);
    EXPECT_NE(bound, first);
    EXPECT_EQ(dismissals, 0);
    // Arrow keys have written twice with no dismissal, so the count going from 0 to 1 is due to
    // Return.
    QTest::keyClick(picker.list(), Qt::Key_Return);
    EXPECT_EQ(dismissals, 1);
}

TEST(SelectLanguageViewGui, ReturnInTheSearchPicksTheOnlyMatchAndNothingElse)
{
    // An empty chosen stands for both outcomes at once: nothing written and no dismissal.
    const struct {
        const char* typed;
        std::optional<Language> chosen;
    } cases[] = {
        { "swi", Language::swift }, // one match: chosen and closed
        { "java", std::nullopt }, // two matches: Return waits for a row
        { "no such language", std::nullopt },
    };
    for (const auto& test : cases) {
        std::optional<Language> bound;
        int dismissals = 0;
        QWidget window;
        // The window owns the picker as its parent, so there is no delete. The window is declared
        // after bound and dismissals and therefore goes first, taking the picker with it while
        // both are still alive.
        auto* picker = new SelectLanguageView(
            plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; }, &window);
        window.resize(300, 400);
        window.show();
        // Keys are sent once the window is really on screen; if it is not shown in time the test
        // ends here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(picker->searchField(), QString::fromUtf8(test.typed));
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        EXPECT_EQ(bound, test.chosen) << test.typed;
        EXPECT_EQ(dismissals, test.chosen ? 1 : 0) << test.typed;
    }
}
