// How the global key grabber names keys and modifiers to X11, and which key events fire a grab.
#include "quick-insert/X11KeyGrabber.h"

#include <gtest/gtest.h>

using namespace brindlet;

TEST(X11KeyGrabberTest, KeysAndModifiersMapToX11)
{
    struct KeyCase {
        Qt::Key key;
        std::optional<std::uint32_t> keysym;
    };
    // Qt names letters by their capitals (Key_A is 0x41), while the expected keysym is the
    // lower-case one, 0x61. A key with no mapping must give nullopt, not 0 or a guess.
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
    // X11 mask bits: Shift 1, Control 4, Alt as Mod1 8, Meta as Mod4 64.
    EXPECT_EQ(X11KeyGrabber::modifierMask(Qt::ControlModifier | Qt::AltModifier), 4 | 8);
    EXPECT_EQ(X11KeyGrabber::modifierMask(Qt::ShiftModifier | Qt::MetaModifier), 1 | 64);
    // X11 matches a grab's modifiers exactly, so Caps Lock (2) and Num Lock (16) each need their
    // own variant: 4 becomes 4, 6, 20 and 22. The list comparison also fixes this order.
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
    // `fired` holds grab ids in firing order, not key codes.
    struct Case {
        const char* name;
        QList<Step> steps;
        QList<int> fired;
    };
    // The lock bits must not count in a press: 28 (4 | 8 | 16) still matches the grab's 12, while
    // a bare 4 does not. Releases of other keys, such as 37 and 64, must leave the pending press
    // of 45 in place.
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
        // A new matcher for each case, so a press left pending cannot fire in the next one.
        X11KeyGrabber::Matcher matcher;
        QList<int> fired;
        for (const Step& step : c.steps) {
            if (step.kind == press) {
                // Modifiers are compared only here; the release is matched by key code alone.
                matcher.press(grabs, step.keycode, step.state);
            } else if (const std::optional<int> id = matcher.release(step.keycode)) {
                // A release that fires also uses up its press, so the second release of 67 in
                // "fires once per press" adds nothing.
                fired << *id;
            }
        }
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}
