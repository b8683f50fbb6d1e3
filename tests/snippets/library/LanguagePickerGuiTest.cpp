// The language picker and its search.
#include "snippets/library/LanguageSearch.h"
#include "snippets/library/SelectLanguageView.h"
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace brindlet;
using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<Language>& languages)
{
    QStringList result;
    for (const Language language : languages) {
        result << language.title();
    }
    return result;
}

// The rectangle is in the coordinates of the list's viewport, so a click at its centre has to be
// sent to the viewport and not to the list itself.
QRect rowRect(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row));
}

} // namespace

TEST(LanguageSearch, FiltersByTitleIgnoringCaseAndKeepsTheSortedOrder)
{
    // An empty search is no filter and gives the full sorted list.
    EXPECT_EQ(LanguageSearch::filtered(QString()), Language::sortedCases());
    EXPECT_EQ(LanguageSearch::filtered(u"JSON"_s), LanguageSearch::filtered(u"json"_s));
    // The text may stand anywhere in the title, which is why Hjson is found as well.
    EXPECT_EQ(
        titles(LanguageSearch::filtered(u"json"_s)), (QStringList { u"Hjson"_s, u"Json"_s, u"Json5"_s, u"Jsoniq"_s }));
    EXPECT_EQ(LanguageSearch::filtered(u"c_cpp"_s), QList<Language> { Language::c_cpp });
    // The underscore is matched as an ordinary character, here in the middle of a title.
    EXPECT_EQ(LanguageSearch::filtered(u"_conf"_s), QList<Language> { Language::apache_conf });
    EXPECT_TRUE(LanguageSearch::filtered(u"no such language"_s).isEmpty());
    // A space matches nothing: titles have no spaces.
    EXPECT_TRUE(LanguageSearch::filtered(u" "_s).isEmpty());
}

TEST(SelectLanguageViewGui, SearchFiltersAndClearingShowsAllAgain)
{
    // The picker writes through the binding into this variable, so it is declared first and
    // outlives the picker.
    std::optional<Language> bound;
    SelectLanguageView picker(plimsworth::Binding<std::optional<Language>>::to(bound), [] {});
    EXPECT_EQ(picker.searchField()->placeholderText(), u"Search"_s);
    EXPECT_EQ(picker.shownLanguages(), Language::sortedCases());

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
    // Counts the calls of the dismiss callback, which the picker makes when it wants to be closed.
    int dismissals = 0;
    {
        SelectLanguageView picker(plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; });
        // The list needs a size and has to be shown before its rows have a place that can be
        // clicked.
        picker.resize(300, 400);
        picker.show();
        picker.setSearchText(u"rust"_s);
        ASSERT_EQ(picker.shownLanguages(), QList<Language> { Language::rust });
        QListWidget* list = picker.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
        EXPECT_EQ(bound, Language::rust);
        EXPECT_EQ(dismissals, 1);
    }
    // A second picker on the same variable starts from the written value: Rust is the current row,
    // and the search text of the first picker is gone.
    SelectLanguageView reopened(plimsworth::Binding<std::optional<Language>>::to(bound), [&] { ++dismissals; });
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
    picker.setSearchText(u"java"_s);
    ASSERT_EQ(picker.shownLanguages(), (QList<Language> { Language::java, Language::javascript }));
    // Giving a list the focus could make a row current by itself. That must not count as a choice.
    picker.list()->setFocus();
    EXPECT_EQ(bound, std::nullopt);

    QTest::keyClick(picker.list(), Qt::Key_Down);
    ASSERT_TRUE(bound.has_value());
    // The test does not say which of the two rows the first Down reaches. It keeps the value and
    // asks that the second Down changes it.
    const Language first = *bound;
    QTest::keyClick(picker.list(), Qt::Key_Down);
    EXPECT_NE(bound, first);
    EXPECT_EQ(dismissals, 0);
    // Return dismisses the picker, while the arrow keys above wrote their values with the count
    // still at 0.
    QTest::keyClick(picker.list(), Qt::Key_Return);
    EXPECT_EQ(dismissals, 1);
}
