/*
 * Checks that a named shortcut is kept as text in the user defaults, that a trigger reaches the
 * handlers of its name, and that the recorder widget and the stored value stay in step. The
 * recorder tests send key and mouse events to widgets, then ask GlobalShortcuts what was stored. A
 * restart is played by a second reader over the same defaults or the same file.
 */
#include "quick-insert/GlobalShortcuts.h"
#include "quick-insert/ShortcutRecorder.h"

#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace brindlet;

namespace {
// Declared in order of need: `shortcuts` points to `defaults`, whose file lies in `folder`.
// Destruction runs the other way, so no pointer outlives its target.
struct ShortcutFixture : ::testing::Test {
    QTemporaryDir folder;
    plimsworth::UserDefaults defaults { QDir(folder.path()).filePath(QStringLiteral("defaults.json")) };
    GlobalShortcuts shortcuts { &defaults };
};
} // namespace

TEST_F(ShortcutFixture, CombinationIsStoredUnderItsOwnKeyAndHasNoDefault)
{
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    const QKeyCombination combination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);
    shortcuts.setShortcut(GlobalShortcuts::quickInsert, combination);
    EXPECT_EQ(defaults.value<QString>(QStringLiteral("GlobalShortcut.quickInsert")), QStringLiteral("Ctrl+Alt+Space"));
    // A second object over the same defaults has to parse the stored text, so the first one's
    // memory cannot supply the answer.
    GlobalShortcuts reread { &defaults };
    EXPECT_EQ(reread.shortcut(GlobalShortcuts::quickInsert), combination);

    shortcuts.setShortcut(GlobalShortcuts::quickInsert, std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("GlobalShortcut.quickInsert")));
    // A stored text that is no single combination counts as none.
    for (const char* stored : { "", "Ctrl+A, Ctrl+B", "nonsense key" }) {
        // Set past `shortcuts`, so the text is parsed anew. "Ctrl+A, Ctrl+B" is a valid key
        // sequence, but of two chords, and the result has room for one.
        defaults.set(QString::fromUtf8(stored), QStringLiteral("GlobalShortcut.quickInsert"));
        EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert)) << stored;
    }
}

TEST_F(ShortcutFixture, TriggerRunsTheHandlersOfThatNameOnly)
{
    int quick = 0;
    int other = 0;
    shortcuts.onKeyUp(GlobalShortcuts::quickInsert, [&] { ++quick; });
    shortcuts.onKeyUp(QStringLiteral("other"), [&] { ++other; });
    shortcuts.trigger(GlobalShortcuts::quickInsert);
    // A name without handlers is accepted and runs nothing. The counters are read with no event
    // loop in between, so handlers must run inside trigger().
    shortcuts.trigger(QStringLiteral("unknown"));
    EXPECT_EQ(quick, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(shortcuts.isAvailable()) << "no X11 grab on the offscreen platform";
}

TEST_F(ShortcutFixture, RecorderTakesOneChordEscKeepsBackspaceClears)
{
    ShortcutRecorder recorder(GlobalShortcuts::quickInsert, &shortcuts);
    recorder.show();
    recorder.setFocus();
    QTest::keyClick(&recorder, Qt::Key_Control, Qt::ControlModifier); // a lone modifier is ignored
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    QTest::keyClick(&recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    const QKeyCombination recorded(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K);
    EXPECT_EQ(shortcuts.shortcut(GlobalShortcuts::quickInsert), recorded);
    EXPECT_EQ(recorder.keySequence(), QKeySequence(recorded));

    QTest::keyClick(&recorder, Qt::Key_Escape);
    EXPECT_EQ(shortcuts.shortcut(GlobalShortcuts::quickInsert), recorded);
    // Escape and Backspace without modifiers are commands to the recorder, so neither is stored as
    // a combination.
    QTest::keyClick(&recorder, Qt::Key_Backspace);
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    EXPECT_TRUE(recorder.keySequence().isEmpty());

    // A change made elsewhere shows in the recorder.
    shortcuts.setShortcut(GlobalShortcuts::quickInsert, QKeyCombination(Qt::MetaModifier, Qt::Key_Period));
    // No events are processed in between, so the recorder must follow the change at once.
    EXPECT_EQ(recorder.keySequence(), QKeySequence(QKeyCombination(Qt::MetaModifier, Qt::Key_Period)));
}

TEST_F(ShortcutFixture, ClearButtonEndsTheRecordingSoTheClearedCombinationStaysClearedAfterARestart)
{
    shortcuts.setShortcut(
        GlobalShortcuts::quickInsert, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
    QWidget window;
    auto* recorder = new ShortcutRecorder(GlobalShortcuts::quickInsert, &shortcuts, &window);
    auto* other = new QLineEdit(&window);
    // Moves the field off the recorder, which would otherwise lie beneath it and miss the click.
    // It also gives the window another widget that can take the focus.
    other->move(0, 40);
    window.show();
    // A widget has focus only in the active window; without this wait the hasFocus() check below
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Qt builds the clear button as a tool button inside the line edit. It shows only while there
    // is text, which is why a shortcut is set first.
    auto* clear = recorder->findChild<QLineEdit*>()->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    EXPECT_FALSE(recorder->hasFocus());

    // The next keys the user presses (here the quit shortcut) are not taken as a new combination.
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    // The keys go where the user's would: to the focused widget, or to the window when none has
    // focus. A recorder still recording would store Ctrl+Q here.
    QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));

    // What the next launch reads from the file.
    plimsworth::UserDefaults reread(defaults.filePath());
    EXPECT_FALSE(reread.contains(GlobalShortcuts::defaultsKey(GlobalShortcuts::quickInsert)));
}
