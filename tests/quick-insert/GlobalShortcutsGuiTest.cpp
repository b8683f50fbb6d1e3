#include "quick-insert/GlobalShortcuts.h"
#include "quick-insert/ShortcutRecorder.h"
#include "quick-insert/X11KeyGrabber.h"

#include "foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {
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
    GlobalShortcuts reread { &defaults };
    EXPECT_EQ(reread.shortcut(GlobalShortcuts::quickInsert), combination);

    shortcuts.setShortcut(GlobalShortcuts::quickInsert, std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("GlobalShortcut.quickInsert")));
    // A stored text that is no single combination counts as none.
    for (const char* stored : { "", "Ctrl+A, Ctrl+B", "nonsense key" }) {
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
    shortcuts.trigger(QStringLiteral("unknown"));
    EXPECT_EQ(quick, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(shortcuts.isAvailable()) << "no X11 grab on the offscreen platform";
}

TEST(X11KeyGrabberTest, KeysAndModifiersMapToX11)
{
    struct KeyCase {
        Qt::Key key;
        std::optional<std::uint32_t> keysym;
    };
    const QList<KeyCase> cases {
        { Qt::Key_A, 0x61 },
        { Qt::Key_Z, 0x7a },
        { Qt::Key_0, 0x30 },
        { Qt::Key_Space, 0x20 },
        { Qt::Key_Slash, 0x2f },
        { Qt::Key_F1, 0xffbe },
        { Qt::Key_F12, 0xffc9 },
        { Qt::Key_Return, 0xff0d },
        { Qt::Key_Escape, 0xff1b },
        { Qt::Key_Left, 0xff51 },
        { Qt::Key_Delete, 0xffff },
        { Qt::Key_VolumeUp, std::nullopt },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(X11KeyGrabber::keysym(c.key), c.keysym) << int(c.key);
    EXPECT_EQ(X11KeyGrabber::modifierMask(Qt::ControlModifier | Qt::AltModifier), 4 | 8);
    EXPECT_EQ(X11KeyGrabber::modifierMask(Qt::ShiftModifier | Qt::MetaModifier), 1 | 64);
    EXPECT_EQ(X11KeyGrabber::lockVariants(4), (QList<std::uint16_t> { 4, 4 | 2, 4 | 16, 4 | 2 | 16 }));
}

TEST(X11KeyGrabberTest, ReleaseOfTheGrabbedKeyFiresWhateverTheModifiersDoFirst)
{
    // Ctrl+Alt+K (key code 45) for id 7; Ctrl+F1 (key code 67) for id 8.
    const QList<X11KeyGrabber::Grab> grabs { { 7, 45, 4 | 8 }, { 8, 67, 4 } };
    enum Kind { press, release };
    struct Step {
        Kind kind;
        std::uint8_t keycode;
        std::uint16_t state;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QList<int> fired;
    };
    const QList<Case> cases {
        { "key released last", { { press, 45, 4 | 8 }, { release, 45, 4 | 8 } }, { 7 } },
        // Many users (and xdotool) let go of Ctrl and Alt before the key: the key's release
        // then carries no modifiers.
        { "modifiers released first",
            { { press, 45, 4 | 8 }, { release, 37, 4 | 8 }, { release, 64, 8 }, { release, 45, 0 } }, { 7 } },
        { "Num Lock on", { { press, 45, 4 | 8 | 16 }, { release, 45, 16 } }, { 7 } },
        { "other modifiers", { { press, 45, 4 }, { release, 45, 4 } }, {} },
        { "release without a grabbed press", { { release, 45, 4 | 8 } }, {} },
        { "fires once per press", { { press, 67, 4 }, { release, 67, 4 }, { release, 67, 4 } }, { 8 } },
        { "two presses", { { press, 67, 4 }, { release, 67, 0 }, { press, 45, 12 }, { release, 45, 12 } }, { 8, 7 } },
    };
    for (const Case& c : cases) {
        X11KeyGrabber::Matcher matcher;
        QList<int> fired;
        for (const Step& step : c.steps) {
            if (step.kind == press) {
                matcher.press(grabs, step.keycode, step.state);
            } else if (const std::optional<int> id = matcher.release(step.keycode)) {
                fired << *id;
            }
        }
        EXPECT_EQ(fired, c.fired) << c.name;
    }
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
    QTest::keyClick(&recorder, Qt::Key_Backspace);
    EXPECT_FALSE(shortcuts.shortcut(GlobalShortcuts::quickInsert));
    EXPECT_TRUE(recorder.keySequence().isEmpty());

    // A change made elsewhere shows in the recorder.
    shortcuts.setShortcut(GlobalShortcuts::quickInsert, QKeyCombination(Qt::MetaModifier, Qt::Key_Period));
    EXPECT_EQ(recorder.keySequence(), QKeySequence(QKeyCombination(Qt::MetaModifier, Qt::Key_Period)));
}
