#pragma once

// A top-level window of some application on the X display, moved, resized and raised as a
// pager would: through the window manager's EWMH messages when it supports them, otherwise with
// a plain configure request (which the window manager, if any, may refuse).
//
//   if (auto window = plimsworth::X11TopLevelWindow::find(connection, pid, QRect(10, 10, 400, 300), title)) {
//       window->moveTo(QPoint(100, 100));
//   }

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

namespace plimsworth {

class X11TopLevelWindow {
public:
    // The shown top-level window of process `pid`: the only one, or else the one whose client
    // area is `frame` (root coordinates), or else the one titled `title`; absent when none fits.
    static std::optional<X11TopLevelWindow> find(
        xcb_connection_t* connection, qint64 pid, const QRect& frame, const QString& title);

    X11TopLevelWindow(xcb_connection_t* connection, xcb_window_t window);

    xcb_window_t id() const { return m_window; }
    // Moves the client area's top-left corner to `position` (root coordinates).
    void moveTo(const QPoint& position) const;
    void resize(const QSize& size) const;
    // Brings the window to the front and asks for it to be made active.
    void raise() const;

private:
    bool managerSupports(const char* name) const;
    void sendToRoot(const char* type, const uint32_t (&data)[5]) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace plimsworth
