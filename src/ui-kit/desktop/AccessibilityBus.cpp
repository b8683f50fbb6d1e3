#include "ui-kit/desktop/AccessibilityBus.h"

#include "ui-kit/desktop/X11.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <dbus/dbus.h>

#include <algorithm>
#include <memory>

namespace plimsworth {

namespace {

struct ConnectionRelease {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionRelease>;

struct MessageRelease {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageRelease>;

struct XConnectionRelease {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

int milliseconds(std::chrono::milliseconds timeout)
{
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, timeout.count()));
}

// A private connection to `address`; opening one only connects the socket, the handshake
// happens with the first call.
Connection open(const QString& address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
    dbus_error_free(&error);
    if (connection != nullptr) {
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
    }
    return Connection(connection);
}

// The reply to `call` when one that is not an error comes within `timeout`.
Message send(DBusConnection* connection, DBusMessage* call, std::chrono::milliseconds timeout)
{
    DBusError error;
    dbus_error_init(&error);
    Message reply(dbus_connection_send_with_reply_and_block(connection, call, milliseconds(timeout), &error));
    dbus_error_free(&error);
    if (reply && dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        return nullptr;
    }
    return reply;
}

// Runs the handshake for at most `timeout`. A blocking call on a connection still shaking hands
// would wait for the peer without limit, so a silent peer must be caught here.
bool authenticate(DBusConnection* connection, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!dbus_connection_get_is_authenticated(connection)) {
        if (!dbus_connection_get_is_connected(connection) || deadline.hasExpired()) {
            return false;
        }
        dbus_connection_read_write(connection, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

// Joins the bus; a bus that is not there or does not answer in time fails.
bool sayHello(DBusConnection* connection, std::chrono::milliseconds timeout)
{
    if (!authenticate(connection, timeout)) {
        return false;
    }
    const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    return hello && send(connection, hello.get(), timeout) != nullptr;
}

bool answers(const QString& address, std::chrono::milliseconds timeout)
{
    const Connection connection = open(address);
    return connection && sayHello(connection.get(), timeout);
}

std::optional<QString> addressOnDisplay(const QByteArray& display)
{
    if (display.isEmpty()) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_connection_t, XConnectionRelease> connection(xcb_connect(display.constData(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        return std::nullopt;
    }
    const xcb_atom_t property = X11::atom(connection.get(), "AT_SPI_BUS", true);
    const QByteArray address
        = X11::property(connection.get(), X11::rootWindow(connection.get()), property, XCB_ATOM_STRING);
    if (address.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromUtf8(address);
}

std::optional<QString> sessionBus(const AccessibilityBusPlaces& places)
{
    if (!places.sessionBusAddress.isEmpty()) {
        return places.sessionBusAddress;
    }
    // Without an address the session bus is the runtime folder's socket, if there is one; a bus
    // is never launched on the spot.
    const QString socket = places.runtimeDirectory + QStringLiteral("/bus");
    if (places.runtimeDirectory.isEmpty() || !QFileInfo::exists(socket)) {
        return std::nullopt;
    }
    return QStringLiteral("unix:path=") + socket;
}

// Asks the bus launcher for the address, without starting the launcher when it is not running.
std::optional<QString> addressFromLauncher(const QString& sessionAddress, std::chrono::milliseconds timeout)
{
    const Connection connection = open(sessionAddress);
    if (!connection || !sayHello(connection.get(), timeout)) {
        return std::nullopt;
    }
    const Message call(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    if (!call) {
        return std::nullopt;
    }
    dbus_message_set_auto_start(call.get(), FALSE);
    const Message reply = send(connection.get(), call.get(), timeout);
    const char* address = nullptr;
    if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID)
        || address == nullptr || address[0] == '\0') {
        return std::nullopt;
    }
    return QString::fromUtf8(address);
}

std::optional<QString> announcedAddress(const AccessibilityBusPlaces& places, std::chrono::milliseconds timeout)
{
    if (!places.explicitAddress.isEmpty()) {
        return places.explicitAddress;
    }
    if (!places.wayland) {
        if (std::optional<QString> address = addressOnDisplay(places.display)) {
            return address;
        }
    }
    const std::optional<QString> session = sessionBus(places);
    if (!session) {
        return std::nullopt;
    }
    return addressFromLauncher(*session, timeout);
}

} // namespace

AccessibilityBusPlaces AccessibilityBusPlaces::fromEnvironment()
{
    AccessibilityBusPlaces places;
    places.explicitAddress = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    // The display named for accessibility wins, but only where there is a display at all.
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        places.display = qEnvironmentVariableIsSet("AT_SPI_DISPLAY") ? qgetenv("AT_SPI_DISPLAY") : qgetenv("DISPLAY");
    }
    places.wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    places.sessionBusAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    places.runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return places;
}

std::optional<QString> reachableAccessibilityBus(
    const AccessibilityBusPlaces& places, std::chrono::milliseconds timeout)
{
    std::optional<QString> address = announcedAddress(places, timeout);
    if (!address || !answers(*address, timeout)) {
        return std::nullopt;
    }
    return address;
}

} // namespace plimsworth
