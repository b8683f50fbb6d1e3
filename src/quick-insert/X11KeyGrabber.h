#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <optional>

struct xcb_connection_t;

namespace brindlet {

// Passive key grabs on the X11 root window over a connection of its own. A grabbed combination
// fires when its key is released, whether or not the modifiers were let go first; auto-repeat (a
// release followed by a press of the same key at the same time) does not fire. Caps Lock and
// Num Lock do not matter.
class X11KeyGrabber : public QObject {
    Q_OBJECT
public:
    // Opens the connection to $DISPLAY; isConnected() tells whether that worked.
    X11KeyGrabber();
    ~X11KeyGrabber() override;

    bool isConnected() const { return m_connection != nullptr; }

    // Grabs `combination` for `id`, replacing its earlier grab. False, with one line printed,
    // when the key has no key code here or another client holds the grab.
    bool grab(int id, QKeyCombination combination);
    void ungrab(int id);

    std::function<void(int id)> released;

    // X11 key symbol of a Qt key, or std::nullopt for keys without one here.
    static std::optional<std::uint32_t> keysym(Qt::Key key);
    // X11 modifier mask of Qt modifiers (Shift, Control, Mod1 = Alt, Mod4 = Meta/Super).
    static std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers);
    // The masks grabbed for one combination: with and without Caps Lock and Num Lock.
    static QList<std::uint16_t> lockVariants(std::uint16_t mask);

    struct Grab {
        int id;
        std::uint8_t keycode;
        std::uint16_t mask;
    };

    // Which grab a stream of key events fires: the press picks the grab by key and modifiers,
    // the release of that key fires it (the modifiers may be up by then).
    class Matcher {
    public:
        void press(const QList<Grab>& grabs, std::uint8_t keycode, std::uint16_t state);
        // The id to fire, if this release ends a grabbed press.
        std::optional<int> release(std::uint8_t keycode);

    private:
        std::optional<Grab> m_pressed;
    };

private:
    void readEvents();
    void ungrabKeys(const Grab& grab);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    void* m_symbols = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QList<Grab> m_grabs;
    Matcher m_matcher;
};

} // namespace brindlet
