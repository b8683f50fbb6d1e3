#include "ui-kit/desktop/CompositorWatch.h"

#include "ui-kit/desktop/X11.h"

#include <xcb/xcbext.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace plimsworth {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr char selectionName[] = "_NET_WM_CM_S0";
constexpr char extensionName[] = "XFIXES";

// XFixes' SelectSelectionInput request and SelectionNotify event, as the protocol lays them out.
struct SelectSelectionInput {
    std::uint8_t major = 0;
    std::uint8_t minor = 2;
    std::uint16_t length = 0; // filled in by xcb
    std::uint32_t window = 0;
    std::uint32_t selection = 0;
    std::uint32_t eventMask = 1 | 2 | 4; // a new owner, the owner's window destroyed, its client gone
};
struct SelectionNotify {
    std::uint8_t responseType;
    std::uint8_t subtype;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t owner;
    std::uint32_t selection;
    std::uint32_t timestamp;
    std::uint32_t selectionTimestamp;
};

} // namespace

CompositorWatch& CompositorWatch::shared()
{
    static auto* watch = new CompositorWatch;
    return *watch;
}

bool CompositorWatch::isCompositing()
{
    if (m_askedIn.isNull() || m_askedIn != QCoreApplication::instance()) {
        ask();
    }
    return m_compositing;
}

void CompositorWatch::ask()
{
    m_askedIn = QCoreApplication::instance();
    m_compositing = false;
    m_selectionNotify = 0;
    xcb_connection_t* connection = X11::connection();
    if (connection == nullptr || m_askedIn.isNull()) {
        return;
    }
    ++m_questions;
    // The selection's atom and the extension in one round trip, then its owner in another.
    const auto atomCookie = xcb_intern_atom(connection, 0, std::strlen(selectionName), selectionName);
    const auto extensionCookie = xcb_query_extension(connection, std::strlen(extensionName), extensionName);
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    const Reply<xcb_query_extension_reply_t> extension(
        xcb_query_extension_reply(connection, extensionCookie, nullptr), &std::free);
    if (!atom) {
        return;
    }
    m_selection = atom->atom;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection), nullptr),
        &std::free);
    m_compositing = owner && owner->owner != XCB_NONE;
    if (!extension || extension->present == 0) {
        return;
    }
    // Notices of the selection changing hands, on the root window (the platform asks for these
    // too; asking again changes nothing).
    SelectSelectionInput request;
    request.major = extension->major_opcode;
    request.window = X11::rootWindow(connection);
    request.selection = m_selection;
    iovec parts[3] {}; // xcb uses the two before the request
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_protocol_request_t protocol { 1, nullptr, extension->major_opcode, 1 };
    xcb_send_request(connection, 0, &parts[2], &protocol);
    xcb_flush(connection);
    m_selectionNotify = extension->first_event;
    m_askedIn->installNativeEventFilter(this);
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_selectionNotify == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_selectionNotify) {
        return false;
    }
    const auto* notice = reinterpret_cast<const SelectionNotify*>(event);
    const bool compositing = notice->owner != XCB_NONE;
    if (notice->selection == m_selection && compositing != m_compositing) {
        m_compositing = compositing;
        emit changed();
    }
    return false;
}

} // namespace plimsworth
