// The engine's execution time limit and its memory release. The engine exports them, but not
// every packaging installs the headers that declare them: they are looked up when the engine is
// loaded (ScriptEngineLibrary), and this file is the one place that calls them.
#include "script/JSContextCore.h"

#include "script/JSContext.h"
#include "script/TrapRequestGuard.h"

#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace brindlet::detail {

void pollForStopRequests()
{
    // The watchdog asks the script's thread to check the limits (a stop request). By default the
    // engine gets the attention of optimised code by signalling the thread and patching the code
    // where the signal finds it running; a script that spends most of its time elsewhere (in a
    // native call, waiting for the collector or for pages) can leave the request unanswered for
    // hundreds of milliseconds, and now and then for the rest of its run, past any limit. Code
    // that polls for requests at its loop heads answers each at once. The option counts only
    // before the engine makes its first context.
    static const bool polling = [] {
        const ScriptEngineLibrary& library = engine();
        if (library.jsc_options_set_boolean == nullptr || !TrapRequestGuard::requestsAreSafe()) {
            return false;
        }
        return library.jsc_options_set_boolean("usePollingTraps", 1) != 0;
    }();
    (void)polling;
}

bool engineHasExecutionTimeLimit()
{
    return engine().JSContextGroupSetExecutionTimeLimit != nullptr;
}

namespace {

// The engine's watchdog counts the processor time of the thread running the script, and calls
// back after each tick of it; the limits are checked then. A script that allocates much spends
// most of its time waiting for the engine's collector threads (or for the system's pages), which
// that thread's processor time does not count: `sum(range(1, 1e8))` used 5 s of it only after
// 20 s and more. So the time limit is counted on a clock of its own from the start of the run,
// and the tick is short, so that a thread given little processor time still looks often.
constexpr double tickSeconds = 0.01;

double tickLength(double limit)
{
    return std::min(limit, tickSeconds);
}

// Called on the thread running the script after each tick: stop it once it has used up its time
// or grown the process past its memory limit, and say which.
bool terminateOnLimits(JSContextRef, void* context)
{
    auto* core = static_cast<JSContextCore*>(context);
    if (core->runClock.nsecsElapsed() >= qint64(core->timeLimit * 1e9)) {
        core->timedOut = true;
        return true;
    }
    if (core->memoryLimit > 0 || core->processCeiling > 0) {
        const auto verdict = core->memoryVerdict(residentBytes());
        if (verdict != JSContextCore::MemoryVerdict::within) {
            core->ceilingReached = verdict == JSContextCore::MemoryVerdict::pastCeiling;
            core->memoryExceeded = true;
            return true;
        }
    }
    // Another tick. The engine starts its timer again only when told so here.
    engine().JSContextGroupSetExecutionTimeLimit(core->group, tickLength(core->timeLimit), &terminateOnLimits, core);
    return false;
}

} // namespace

bool setEngineExecutionTimeLimit(JSContextCore& core, double seconds)
{
    if (core.group == nullptr || !engineHasExecutionTimeLimit()) {
        return false;
    }
    if (seconds > 0) {
        // The group belongs to the core, so the core outlives every call of the callback.
        engine().JSContextGroupSetExecutionTimeLimit(core.group, tickLength(seconds), &terminateOnLimits, &core);
        core.timeLimit = seconds;
    } else {
        engine().JSContextGroupClearExecutionTimeLimit(core.group);
        core.timeLimit = 0;
    }
    return true;
}

qint64 residentBytes()
{
    // The second number of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.read(128).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

void releaseEngineMemory(JSGlobalContextRef context)
{
    const ScriptEngineLibrary& library = engine();
    if (library.JSSynchronousGarbageCollectForDebugging != nullptr && library.releaseFastMallocFreeMemory != nullptr) {
        library.JSSynchronousGarbageCollectForDebugging(context);
        library.releaseFastMallocFreeMemory();
    } else {
        library.JSGarbageCollect(context);
    }
}

void JSContextCore::beginRun()
{
    timedOut = false;
    memoryExceeded = false;
    ceilingReached = false;
    runClock.start();
    residentAtStart = memoryLimit > 0 || processCeiling > 0 ? residentBytes() : 0;
}

JSContextCore::MemoryVerdict JSContextCore::memoryVerdict(qint64 resident) const
{
    const qint64 growth = resident - residentAtStart;
    if (memoryLimit > 0 && growth > memoryLimit) {
        return MemoryVerdict::pastLimit;
    }
    if (processCeiling > 0 && resident > processCeiling && growth > JSContext::minimumGrowth) {
        return MemoryVerdict::pastCeiling;
    }
    return MemoryVerdict::within;
}

void JSContextCore::endRun()
{
    if (memoryExceeded || (memoryLimit > 0 && residentBytes() - residentAtStart > memoryLimit / 2)) {
        releaseEngineMemory(context);
    }
}

} // namespace brindlet::detail
