// What reaching other applications costs when there is nothing to reach: the look-up of the
// accessibility bus (200 ms steps) with none announced and with one announced that takes
// connections and never answers, and one call of the interface (an application's title) over the
// bus back end in each case. The goal: every call ends within a second however the bus fails
// (AtspiAccessibilityBackend::callLimit); a call left to the D-Bus library would wait 25 s.
// Milliseconds per call, 5 calls each.
#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/AccessibilityBus.h"
#include "ui-kit/desktop/AtspiAccessibilityBackend.h"

#include <benchmark/benchmark.h>

#include <QLocalServer>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include <unistd.h>

using namespace plimsworth;
using namespace std::chrono_literals;

namespace {

// A socket that takes connections and never says anything, as a hung bus would.
struct SilentBus {
    SilentBus()
    {
        server.setSocketOptions(QLocalServer::UserAccessOption);
        server.listen(folder.filePath(QStringLiteral("bus")));
    }
    QString address() const { return QStringLiteral("unix:path=") + server.fullServerName(); }
    QTemporaryDir folder;
    QLocalServer server;
};

// The places a look-up searches: none at all (0), or a session bus that never answers (1).
AccessibilityBusPlaces places(std::int64_t kind, const SilentBus& silent)
{
    AccessibilityBusPlaces found;
    if (kind == 1) {
        found.sessionBusAddress = silent.address();
    }
    return found;
}

void BM_BusLookUpWithoutABus(benchmark::State& state)
{
    const SilentBus silent;
    const AccessibilityBusPlaces searched = places(state.range(0), silent);
    for (auto _ : state) {
        benchmark::DoNotOptimize(reachableAccessibilityBus(searched, 200ms));
    }
}
BENCHMARK(BM_BusLookUpWithoutABus)->ArgName("silent")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ElementCallWithoutABus(benchmark::State& state)
{
    const SilentBus silent;
    AXUIElement::setBackend(std::make_shared<AtspiAccessibilityBackend>(places(state.range(0), silent)));
    const AXUIElement application = AXUIElement::application(::getpid());
    for (auto _ : state) {
        benchmark::DoNotOptimize(application.value<QString>(QStringLiteral("AXTitle")));
    }
    AXUIElement::setBackend(nullptr);
}
BENCHMARK(BM_ElementCallWithoutABus)->ArgName("silent")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
