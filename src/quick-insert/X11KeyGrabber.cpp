#include "quick-insert/X11KeyGrabber.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QByteArray>
#include <QKeySequence>

#include <cstdio>
#include <cstdlib>

namespace brindlet {

namespace {
constexpr std::uint16_t shiftMask = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t lockMask = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t controlMask = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t altMask = XCB_MOD_MASK_1;
constexpr std::uint16_t numLockMask = XCB_MOD_MASK_2;
constexpr std::uint16_t superMask = XCB_MOD_MASK_4;
constexpr std::uint16_t significantMask = shiftMask | controlMask | altMask | superMask;

xcb_key_symbols_t* symbols(void* handle)
{
    return static_cast<xcb_key_symbols_t*>(handle);
}
} // namespace

X11KeyGrabber::X11KeyGrabber()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_symbols = xcb_key_symbols_alloc(connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
}

X11KeyGrabber::~X11KeyGrabber()
{
    if (!m_connection)
        return;
    for (const Grab& grab : m_grabs)
        ungrabKeys(grab);
    xcb_flush(m_connection);
    if (m_symbols)
        xcb_key_symbols_free(symbols(m_symbols));
    xcb_disconnect(m_connection);
}

std::optional<std::uint32_t> X11KeyGrabber::keysym(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t(key) + 0x20; // lower-case Latin letters
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return std::uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + std::uint32_t(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return std::nullopt;
    }
}

std::uint16_t X11KeyGrabber::modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= shiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= controlMask;
    if (modifiers & Qt::AltModifier)
        mask |= altMask;
    if (modifiers & Qt::MetaModifier)
        mask |= superMask;
    return mask;
}

QList<std::uint16_t> X11KeyGrabber::lockVariants(std::uint16_t mask)
{
    return { mask, std::uint16_t(mask | lockMask), std::uint16_t(mask | numLockMask),
        std::uint16_t(mask | lockMask | numLockMask) };
}

bool X11KeyGrabber::grab(int id, QKeyCombination combination)
{
    ungrab(id);
    if (!m_connection)
        return false;
    const std::optional<std::uint32_t> sym = keysym(combination.key());
    xcb_keycode_t* codes = sym ? xcb_key_symbols_get_keycode(symbols(m_symbols), *sym) : nullptr;
    const xcb_keycode_t keycode = codes ? codes[0] : XCB_NO_SYMBOL;
    std::free(codes);
    const QByteArray text = QKeySequence(combination).toString(QKeySequence::PortableText).toUtf8();
    if (keycode == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "Global shortcut %s: the key has no key code on this display\n", text.constData());
        return false;
    }
    const Grab grabbed { id, keycode, modifierMask(combination.keyboardModifiers()) };
    bool refused = false;
    for (std::uint16_t mask : lockVariants(grabbed.mask)) {
        xcb_void_cookie_t cookie
            = xcb_grab_key_checked(m_connection, 1, m_root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        std::fprintf(stderr, "Global shortcut %s is already taken by another application\n", text.constData());
        ungrabKeys(grabbed);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.append(grabbed);
    xcb_flush(m_connection);
    return true;
}

void X11KeyGrabber::ungrab(int id)
{
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs[i].id == id) {
            ungrabKeys(m_grabs[i]);
            m_grabs.removeAt(i);
        }
    }
    if (m_connection)
        xcb_flush(m_connection);
}

void X11KeyGrabber::ungrabKeys(const Grab& grab)
{
    if (!m_connection)
        return;
    for (std::uint16_t mask : lockVariants(grab.mask))
        xcb_ungrab_key(m_connection, grab.keycode, m_root, mask);
}

void X11KeyGrabber::readEvents()
{
    xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
    while (event) {
        xcb_generic_event_t* next = nullptr;
        if ((event->response_type & ~0x80) == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            next = xcb_poll_for_event(m_connection);
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(next);
            const bool repeat = next && (next->response_type & ~0x80) == XCB_KEY_PRESS
                && press->detail == release->detail && press->time == release->time;
            if (repeat) {
                std::free(next); // the press of the repeat
                next = nullptr;
            } else if (const std::optional<int> id = m_matcher.release(release->detail); id && released) {
                released(*id);
            }
        } else if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            m_matcher.press(m_grabs, press->detail, press->state);
        }
        std::free(event);
        event = next ? next : xcb_poll_for_event(m_connection);
    }
}

void X11KeyGrabber::Matcher::press(const QList<Grab>& grabs, std::uint8_t keycode, std::uint16_t state)
{
    for (const Grab& grab : grabs) {
        if (grab.keycode == keycode && (state & significantMask) == grab.mask) {
            m_pressed = grab;
            return;
        }
    }
}

std::optional<int> X11KeyGrabber::Matcher::release(std::uint8_t keycode)
{
    if (!m_pressed || m_pressed->keycode != keycode)
        return std::nullopt;
    const int id = m_pressed->id;
    m_pressed.reset();
    return id;
}

} // namespace brindlet
