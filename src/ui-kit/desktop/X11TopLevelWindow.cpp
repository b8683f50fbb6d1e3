/*
 * Finds a process's window on the X display and asks for it to be moved, resized or raised. find()
 * keeps the shown top-level windows that carry the process id, then narrows them by geometry and
 * by title. Each action first checks whether the window manager announces the matching EWMH
 * message: if so the message goes to the root window, otherwise the window is configured directly.
 * Lookups wait for the server's replies, while the actions end with a flush so that their requests
 * leave at once.
 */
#include "ui-kit/desktop/X11TopLevelWindow.h"

#include "ui-kit/desktop/X11.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace plimsworth {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// EWMH source indication: the request comes from a pager or similar tool acting for the user.
constexpr uint32_t sourcePager = 2;
// EWMH gravity "static": the position given is the client area's, not the frame's.
constexpr uint32_t staticGravity = 10;
// Bits 8 to 11 of the message's first word say which of x, y, width and height count; the source
// sits from bit 12 up. A move therefore sends 10 + 256 + 512 + 8192 = 8970.
constexpr uint32_t moveResizeX = 1U << 8;
constexpr uint32_t moveResizeY = 1U << 9;
constexpr uint32_t moveResizeWidth = 1U << 10;
constexpr uint32_t moveResizeHeight = 1U << 11;
constexpr uint32_t moveResizeFromPager = sourcePager << 12;

// Drops a trailing partial id: 10 bytes give 10 / 4 = 2 windows. Copying avoids reading the byte
// array through a pointer of another type.
std::vector<xcb_window_t> windowsIn(const QByteArray& bytes)
{
    std::vector<xcb_window_t> windows(static_cast<size_t>(bytes.size()) / sizeof(xcb_window_t));
    if (!windows.empty()) {
        std::memcpy(windows.data(), bytes.constData(), windows.size() * sizeof(xcb_window_t));
    }
    return windows;
}

// The managed windows when a window manager lists them, else the root's children.
std::vector<xcb_window_t> topLevelWindows(xcb_connection_t* connection, xcb_window_t root)
{
    // If the atom does not exist, nobody can have set the list; property() then returns empty and
    // the root's children are used.
    const QByteArray managed
        = X11::property(connection, root, X11::atom(connection, "_NET_CLIENT_LIST", true), XCB_ATOM_WINDOW);
    if (!managed.isEmpty()) {
        return windowsIn(managed);
    }
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

bool isShown(xcb_connection_t* connection, xcb_window_t window)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame does not count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

qint64 ownerPid(xcb_connection_t* connection, xcb_window_t window)
{
    const QByteArray pid
        = X11::property(connection, window, X11::atom(connection, "_NET_WM_PID", true), XCB_ATOM_CARDINAL);
    quint32 value = 0;
    // Zero stands for an unknown owner. It never matches, as find() turns away process ids of zero
    // or less.
    if (pid.size() < qsizetype(sizeof(value))) {
        return 0;
    }
    std::memcpy(&value, pid.constData(), sizeof(value));
    return value;
}

std::optional<QRect> clientArea(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    // The geometry's own position is relative to the parent, which may be the window manager's
    // frame. Translating the window's corner (0, 0) to the root gives coordinates comparable with
    // the caller's.
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QString titleOf(xcb_connection_t* connection, xcb_window_t window)
{
    // The UTF-8 title is preferred; the older property of type STRING holds Latin-1.
    const QByteArray title = X11::property(
        connection, window, X11::atom(connection, "_NET_WM_NAME"), X11::atom(connection, "UTF8_STRING"));
    return title.isEmpty() ? QString::fromLatin1(X11::property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                           : QString::fromUtf8(title);
}

} // namespace

std::optional<X11TopLevelWindow> X11TopLevelWindow::find(
    xcb_connection_t* connection, qint64 pid, const QRect& frame, const QString& title)
{
    if (connection == nullptr || pid <= 0) {
        return std::nullopt;
    }
    const xcb_window_t root = X11::rootWindow(connection);
    std::vector<xcb_window_t> owned;
    for (const xcb_window_t window : topLevelWindows(connection, root)) {
        if (ownerPid(connection, window) == pid && isShown(connection, window)) {
            owned.push_back(window);
        }
    }
    // A sole candidate is taken even if its geometry and title differ from those given.
    if (owned.size() == 1) {
        return X11TopLevelWindow(connection, owned.front());
    }
    // The match is exact, and the first in list order wins. A window that has vanished meanwhile
    // has no area, and an empty optional equals no rectangle.
    for (const xcb_window_t window : owned) {
        if (clientArea(connection, window, root) == frame) {
            return X11TopLevelWindow(connection, window);
        }
    }
    // An empty title is not compared, or it would pick any untitled window.
    for (const xcb_window_t window : owned) {
        if (!title.isEmpty() && titleOf(connection, window) == title) {
            return X11TopLevelWindow(connection, window);
        }
    }
    return std::nullopt;
}

X11TopLevelWindow::X11TopLevelWindow(xcb_connection_t* connection, xcb_window_t window)
    : m_connection(connection)
    , m_window(window)
{
}

void X11TopLevelWindow::moveTo(const QPoint& position) const
{
    if (managerSupports("_NET_MOVERESIZE_WINDOW")) {
        // Negative coordinates keep their 32 bits: -5 travels as 4294967291. The zeros for width
        // and height are ignored because their bits are not set.
        sendToRoot("_NET_MOVERESIZE_WINDOW",
            { staticGravity | moveResizeX | moveResizeY | moveResizeFromPager, static_cast<uint32_t>(position.x()),
                static_cast<uint32_t>(position.y()), 0, 0 });
    } else {
        // Values must follow the order of the mask bits, x before y.
        const int32_t values[] = { position.x(), position.y() };
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    }
    xcb_flush(m_connection);
}

void X11TopLevelWindow::resize(const QSize& size) const
{
    if (size.width() <= 0 || size.height() <= 0) {
        return; // X has no empty windows
    }
    if (managerSupports("_NET_MOVERESIZE_WINDOW")) {
        sendToRoot("_NET_MOVERESIZE_WINDOW",
            { staticGravity | moveResizeWidth | moveResizeHeight | moveResizeFromPager, 0, 0,
                static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()) });
    } else {
        const uint32_t values[] = { static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()) };
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }
    xcb_flush(m_connection);
}

void X11TopLevelWindow::raise() const
{
    if (managerSupports("_NET_ACTIVE_WINDOW")) {
        // The pager source matters: a window manager may hold back activation asked for by an
        // ordinary application. The plain request below only restacks and leaves the focus alone.
        sendToRoot("_NET_ACTIVE_WINDOW", { sourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0 });
    } else {
        const uint32_t above[] = { XCB_STACK_MODE_ABOVE };
        xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }
    xcb_flush(m_connection);
}

bool X11TopLevelWindow::managerSupports(const char* name) const
{
    // Asked afresh for each action, so a window manager started or replaced in between is noticed.
    // An atom that does not exist cannot be in the supported list, which saves the second lookup.
    const xcb_atom_t wanted = X11::atom(m_connection, name, true);
    if (wanted == XCB_ATOM_NONE) {
        return false;
    }
    const QByteArray supported = X11::property(
        m_connection, X11::rootWindow(m_connection), X11::atom(m_connection, "_NET_SUPPORTED", true), XCB_ATOM_ATOM);
    for (qsizetype offset = 0; offset + qsizetype(sizeof(xcb_atom_t)) <= supported.size();
         offset += sizeof(xcb_atom_t)) {
        xcb_atom_t atom = XCB_ATOM_NONE;
        std::memcpy(&atom, supported.constData() + offset, sizeof(atom));
        if (atom == wanted) {
            return true;
        }
    }
    return false;
}

// The parameter is a reference to an array of exactly five words, so sizeof(data) is 20 bytes, not
// the size of a pointer.
void X11TopLevelWindow::sendToRoot(const char* type, const uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_window;
    event.type = X11::atom(m_connection, type);
    std::memcpy(event.data.data32, data, sizeof(data));
    // The window manager listens on the root with these masks, so the event goes there; the window
    // it concerns is named inside the event.
    xcb_send_event(m_connection, 0, X11::rootWindow(m_connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
}

} // namespace plimsworth
