#pragma once

// Finding the accessibility bus: the D-Bus bus on which applications publish their windows and
// controls. It is looked for where the accessibility library looks, in the same order, so that
// an address found here is the one the library will open:
//   1. an address given outright (AT_SPI_BUS_ADDRESS);
//   2. the AT_SPI_BUS property of the X display's root window (not on Wayland);
//   3. the bus launcher on the session bus (org.a11y.Bus, GetAddress).
// Every step waits at most a given time, so a missing or silent bus gives an answer quickly.
// Nothing is started: no session bus is launched, and the bus launcher is asked only when it is
// already running.
//
//   if (const std::optional<QString> address
//       = plimsworth::reachableAccessibilityBus(plimsworth::AccessibilityBusPlaces::fromEnvironment(), 200ms)) {
//       ...
//   }

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace plimsworth {

// Where the accessibility bus may be announced.
struct AccessibilityBusPlaces {
    // An address given outright; wins over everything else.
    QString explicitAddress;
    // The X display whose root window may carry the address; empty for none.
    QByteArray display;
    // On Wayland the X display is not consulted.
    bool wayland = false;
    // The session bus; empty when unset, then `runtimeDirectory`'s "bus" socket stands in.
    QString sessionBusAddress;
    QString runtimeDirectory;

    // From AT_SPI_BUS_ADDRESS, AT_SPI_DISPLAY or DISPLAY, WAYLAND_DISPLAY,
    // DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR.
    static AccessibilityBusPlaces fromEnvironment();
};

// The accessibility bus's address when one is announced and it answers, each step waiting at
// most `timeout`; absent otherwise.
std::optional<QString> reachableAccessibilityBus(
    const AccessibilityBusPlaces& places, std::chrono::milliseconds timeout);

} // namespace plimsworth
