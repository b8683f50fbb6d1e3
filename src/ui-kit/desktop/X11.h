#pragma once

// The few X11 calls the desktop pieces share: the application's own connection, atoms and window
// properties. Off X11 (Wayland, offscreen) there is no connection and callers do nothing.
//
//   if (xcb_connection_t* connection = plimsworth::X11::connection()) {
//       const xcb_atom_t state = plimsworth::X11::atom(connection, "_NET_WM_STATE");
//   }

#include <QByteArray>

#include <xcb/xcb.h>

namespace plimsworth::X11 {

// The connection the application's windows live on; null when the platform is not X11.
xcb_connection_t* connection();
// The root window of the first screen.
xcb_window_t rootWindow(xcb_connection_t* connection);
// The atom named `name`: interned when missing, unless `onlyIfExists` (then XCB_ATOM_NONE).
xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);
// The raw value of a window property of the given type; empty when unset or of another type.
QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

// A round trip to the server that nobody waits for: asked now, it is answered once the server has
// handled every request sent before it (a window's frame drawn, say), which isAnswered() tells
// without blocking. Without a connection it is answered at once.
class RoundTrip {
public:
    explicit RoundTrip(xcb_connection_t* connection);
    ~RoundTrip();
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

    bool isAnswered();

private:
    xcb_connection_t* m_connection;
    unsigned int m_sequence = 0;
    bool m_answered = false;
};

} // namespace plimsworth::X11
