/*
 * Types into a search field, clears it with its button and sets text from code, checking when the
 * button exists and is visible.
 */
#include "ui-kit/SearchField.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

using namespace plimsworth;

TEST(SearchField, TheClearButtonShowsWhileThereIsTextAndClearsItAsAnEdit)
{
    SearchField field(QStringLiteral("Search"));
    field.resize(240, 30);
    field.show();
    // Nothing to clear yet, so no button was made.
    EXPECT_EQ(field.clearAction(), nullptr);

    QTest::keyClicks(&field, QStringLiteral("abc"));
    ASSERT_NE(field.clearAction(), nullptr);
    EXPECT_TRUE(field.clearAction()->isVisible());
    EXPECT_FALSE(field.clearAction()->icon().isNull());
    EXPECT_TRUE(field.actions().contains(field.clearAction()));

    // The spy starts after the typing, so the one signal counted comes from the clearing.
    // QLineEdit sends textEdited for user edits but not for setText() or clear().
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    field.clearAction()->trigger();
    EXPECT_TRUE(field.text().isEmpty());
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QString());
    EXPECT_FALSE(field.clearAction()->isVisible());

    // Text set by the program shows the button too.
    field.setText(QStringLiteral("x"));
    EXPECT_TRUE(field.clearAction()->isVisible());
}
