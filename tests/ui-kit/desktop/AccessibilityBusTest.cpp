// Finding the accessibility bus when there is none, or when what is announced does not answer:
// the answer is "none", and it comes after the bounded waits, not the minutes a blocked call
// would take. (Finding a real bus is in accessibility/AccessibilityBusEndToEnd.cpp.)
#include "ui-kit/desktop/AccessibilityBus.h"

#include "support/SilentSocket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>

using namespace plimsworth;
using namespace std::chrono_literals;

TEST(AccessibilityBus, NoneAnnouncedOrNoneAnsweringIsNoBus)
{
    testsupport::SilentSocket silent;
    ASSERT_TRUE(silent.isListening());
    QTemporaryDir emptyRuntime;
    AccessibilityBusPlaces nothing;
    AccessibilityBusPlaces explicitSilent;
    explicitSilent.explicitAddress = silent.busAddress();
    AccessibilityBusPlaces sessionSilent;
    sessionSilent.sessionBusAddress = silent.busAddress();
    AccessibilityBusPlaces runtimeSilent; // the session bus is the runtime folder's "bus" socket
    runtimeSilent.runtimeDirectory = silent.folder();
    AccessibilityBusPlaces runtimeEmpty;
    runtimeEmpty.runtimeDirectory = emptyRuntime.path();
    AccessibilityBusPlaces missing;
    missing.sessionBusAddress = QStringLiteral("unix:path=/nonexistent/bus");
    AccessibilityBusPlaces noDisplay;
    noDisplay.display = QByteArrayLiteral(":9999");
    const struct {
        const char* name;
        const AccessibilityBusPlaces& places;
    } cases[] = {
        { "nothing", nothing },
        { "silent explicit address", explicitSilent },
        { "silent session bus", sessionSilent },
        { "silent runtime socket", runtimeSilent },
        { "no runtime socket", runtimeEmpty },
        { "missing session socket", missing },
        { "no such display", noDisplay },
    };
    // Far below the D-Bus library's own 25 s, some fifty times the 200 ms steps: only a look-up
    // that was not bounded takes this long, however busy the machine.
    constexpr qint64 blockedMs = 10000;
    for (const auto& row : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(reachableAccessibilityBus(row.places, 200ms), std::nullopt) << row.name;
        EXPECT_LT(clock.elapsed(), blockedMs) << row.name;
    }
}
