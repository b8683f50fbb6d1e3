// The script engine's timer thread asks a running script to stop at every tick of its time limit.
// In the installed engine a tick that arrives while the script's thread is still handling the
// previous one could end the process (TrapRequestGuard.h); these tests run scripts through many
// such ticks. A program of its own: the engine's options must be set before its first context.
#include "script/TrapRequestGuard.h"
#include "script/ScriptEngineLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace brindlet;
using detail::engine;

namespace {

// The engine's library, as the script layer loaded it.
void* engineLibrary()
{
    detail::ScriptEngineLibrary::shared();
    void* library
        = ::dlopen(detail::ScriptEngineLibrary::fileName().toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library != nullptr) {
        ::dlclose(library); // the script layer keeps it loaded
    }
    return library;
}

// One script run whose time limit ticks every `tick` seconds, with a second, earlier tick armed
// each time, so that ticks keep arriving while the script's thread handles one. It is stopped at
// its `ticksToRun`-th tick.
struct TickingRun {
    static constexpr double tick = 0.0005;
    static constexpr int ticksToRun = 300;

    JSContextGroupRef group = nullptr;
    std::atomic_int ticks { 0 };

    static bool onTick(JSContextRef, void* data)
    {
        auto* run = static_cast<TickingRun*>(data);
        if (++run->ticks >= ticksToRun) {
            return true;
        }
        engine().JSContextGroupSetExecutionTimeLimit(run->group, tick, &TickingRun::onTick, run);
        engine().JSContextGroupSetExecutionTimeLimit(run->group, tick * 0.8, &TickingRun::onTick, run);
        return false;
    }

    // Runs an endless script until the ticks stop it; whether it was stopped (not finished).
    bool runUntilStopped()
    {
        group = engine().JSContextGroupCreate();
        JSGlobalContextRef context = engine().JSGlobalContextCreateInGroup(group, nullptr);
        engine().JSContextGroupSetExecutionTimeLimit(group, tick, &TickingRun::onTick, this);
        const QString text = QStringLiteral("var x = 0; for (;;) { x = (x * 31 + 7) % 1000003; }");
        JSStringRef script
            = engine().JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.utf16()), text.size());
        JSValueRef exception = nullptr;
        const JSValueRef result = engine().JSEvaluateScript(context, script, nullptr, nullptr, 1, &exception);
        engine().JSStringRelease(script);
        engine().JSGlobalContextRelease(context);
        engine().JSContextGroupRelease(group);
        return result == nullptr && exception != nullptr;
    }
};

} // namespace

TEST(TrapRequestGuard, TicksArrivingWhileTheScriptHandlesOneNeitherEndTheProcessNorGetLost)
{
    if (engine().JSContextGroupSetExecutionTimeLimit == nullptr) {
        GTEST_SKIP() << "this JavaScriptCore exports no execution time limit";
    }
    // An engine that polls for stop requests takes a tick's event as soon as it is set, which is
    // what the race needs: without the guard this run ends the process within a second or two.
    using SetBooleanOption = int (*)(const char*, int);
    const auto setOption = reinterpret_cast<SetBooleanOption>(::dlsym(engineLibrary(), "jsc_options_set_boolean"));
    ASSERT_NE(setOption, nullptr);
    ASSERT_TRUE(setOption("usePollingTraps", 1)) << "set before the first context of this program";

    constexpr int threads = 6;
    std::vector<TickingRun> runs(threads);
    std::vector<char> stopped(threads, 0);
    std::vector<std::thread> workers;
    for (int index = 0; index < threads; ++index) {
        workers.emplace_back([&runs, &stopped, index] { stopped[index] = runs[index].runUntilStopped(); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Every run was stopped by its own count of ticks: no tick was dropped on the way.
    for (int index = 0; index < threads; ++index) {
        EXPECT_TRUE(stopped[index]) << "run " << index;
        EXPECT_EQ(runs[index].ticks, TickingRun::ticksToRun) << "run " << index;
    }
}

TEST(TrapRequestGuard, GuardsTheInstalledEngineUnlessItHasNoRacyRequest)
{
    // When the engine changes, the guard must be looked at again: it recognises this engine, or
    // the engine no longer exports the request that had the race (later engines make it under
    // their lock, as a private function).
    const bool racyRequestExported
        = ::dlsym(engineLibrary(), "_ZN3JSC7VMTraps25requestThreadStopIfNeededEj") != nullptr;
    EXPECT_TRUE(detail::TrapRequestGuard::applies() || !racyRequestExported);
}
