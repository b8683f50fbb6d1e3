/*
 * Gets the application's X connection from Qt and wraps a few xcb requests that block until their
 * reply arrives. RoundTrip is the counterpart that does not block: its constructor sends a
 * request, isAnswered() polls for the reply, and the destructor gives up a reply not yet
 * collected.
 */
#include "ui-kit/desktop/X11.h"

#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace plimsworth::X11 {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

xcb_connection_t* connection()
{
#if QT_CONFIG(xcb)
    // A plain QCoreApplication (no display) has no native interface to ask.
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE) {
        return {};
    }
    // The length counts 32-bit units, so at most 65536 x 4 = 262144 bytes come back.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr),
        &std::free);
    // An unset property has no type. One of another type arrives with its real type but no value
    // bytes, so it ends up empty below.
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

RoundTrip::RoundTrip(xcb_connection_t* connection)
    : m_connection(connection)
{
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0) {
        m_answered = true;
        return;
    }
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // were handled. The flush is needed because polling does not send buffered requests.
    m_sequence = xcb_get_input_focus(m_connection).sequence;
    xcb_flush(m_connection);
}

RoundTrip::~RoundTrip()
{
    // Otherwise xcb would keep the late reply queued until the connection closes.
    if (!m_answered) {
        xcb_discard_reply(m_connection, m_sequence);
    }
}

bool RoundTrip::isAnswered()
{
    if (m_answered) {
        return true;
    }
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // A broken connection answers nothing any more: nothing is left to wait for.
    if (xcb_poll_for_reply(m_connection, m_sequence, &reply, &error) != 0
        || xcb_connection_has_error(m_connection) != 0) {
        m_answered = true;
    }
    // Both are still null when nothing has arrived, which free() accepts.
    std::free(reply);
    std::free(error);
    return m_answered;
}

} // namespace plimsworth::X11
