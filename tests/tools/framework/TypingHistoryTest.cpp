#include "tools/framework/TypingHistory.h"

#include <gtest/gtest.h>

using namespace brindlet;
using Edit = TypingHistory::Edit;

namespace {

// The text after `step` is taken back from `text` (undo) or made again in it (redo).
QString undone(QString text, const Edit& step)
{
    return text.replace(step.position, step.added.size(), step.removed);
}

QString redone(QString text, const Edit& step)
{
    return text.replace(step.position, step.removed.size(), step.added);
}

} // namespace

TEST(TypingHistory, TheEditBetweenTwoTexts)
{
    struct Case {
        QString before;
        QString after;
        Edit edit;
    };
    const QList<Case> cases {
        { QStringLiteral("abc"), QStringLiteral("abXc"), { 2, {}, QStringLiteral("X") } },
        { QStringLiteral("abc"), QStringLiteral("ac"), { 1, QStringLiteral("b"), {} } },
        { QStringLiteral("abc"), QStringLiteral("aXYc"), { 1, QStringLiteral("b"), QStringLiteral("XY") } },
        { QString(), QStringLiteral("new"), { 0, {}, QStringLiteral("new") } },
        { QStringLiteral("same"), QStringLiteral("same"), { 4, {}, {} } },
        // A repeated character: the common ends never overlap.
        { QStringLiteral("aa"), QStringLiteral("aaa"), { 2, {}, QStringLiteral("a") } },
    };
    for (const Case& entry : cases) {
        const Edit edit = TypingHistory::between(entry.before, entry.after);
        EXPECT_EQ(edit, entry.edit) << entry.before.toStdString() << " -> " << entry.after.toStdString();
        EXPECT_EQ(redone(entry.before, edit), entry.after);
        EXPECT_EQ(undone(entry.after, edit), entry.before);
    }
}

TEST(TypingHistory, KeysTypedOnJoinOneStepAndANewEditDropsTheRedo)
{
    TypingHistory history;
    QString text = QStringLiteral("hello");
    const auto type = [&](const QString& after) {
        history.record(TypingHistory::between(text, after));
        text = after;
    };
    type(QStringLiteral("hello w"));
    type(QStringLiteral("hello wo"));
    type(QStringLiteral("hello wor")); // one step: " wor"
    type(QStringLiteral("hello wo")); // backspace: a step of its own
    type(QStringLiteral("hello w")); // and one more, joined to it
    type(QStringLiteral("Xhello w")); // elsewhere: a new step

    std::optional<Edit> step = history.undo();
    ASSERT_TRUE(step);
    text = undone(text, *step);
    EXPECT_EQ(text, QStringLiteral("hello w"));
    step = history.undo();
    ASSERT_TRUE(step);
    text = undone(text, *step);
    EXPECT_EQ(text, QStringLiteral("hello wor"));
    step = history.undo();
    ASSERT_TRUE(step);
    text = undone(text, *step);
    EXPECT_EQ(text, QStringLiteral("hello"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());

    step = history.redo();
    ASSERT_TRUE(step);
    text = redone(text, *step);
    EXPECT_EQ(text, QStringLiteral("hello wor"));
    // A key after the redo is a step of its own, and the steps still to redo are gone.
    type(QStringLiteral("hello work"));
    EXPECT_FALSE(history.canRedo());
    step = history.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(undone(text, *step), QStringLiteral("hello wor"));

    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}
