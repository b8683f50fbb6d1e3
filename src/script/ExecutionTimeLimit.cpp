// The engine's execution time limit. JavaScriptCore exports it, but not every packaging installs
// the header that declares it; the build checks the symbol links and sets
// BRINDLET_JSC_HAS_TIME_LIMIT, and this file is the one place that declares and calls it.
#include "script/JSContextCore.h"

#include "script/JSContext.h"

#include <QFile>

#include <algorithm>
#include <unistd.h>

#if BRINDLET_JSC_HAS_TIME_LIMIT
extern "C" {
typedef bool (*BrindletJSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(
    JSContextGroupRef group, double limit, BrindletJSShouldTerminateCallback callback, void* context);
JS_EXPORT void JSContextGroupClearExecutionTimeLimit(JSContextGroupRef group);
}
#endif

#if BRINDLET_JSC_HAS_MEMORY_RELEASE
extern "C" JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef context);
namespace WTF {
void releaseFastMallocFreeMemory();
}
#endif

namespace brindlet::detail {

bool engineHasExecutionTimeLimit()
{
#if BRINDLET_JSC_HAS_TIME_LIMIT
    return true;
#else
    return false;
#endif
}

#if BRINDLET_JSC_HAS_TIME_LIMIT
namespace {

// The watchdog wakes every tick of the script's run (processor time), so that it can look at the
// memory as well as the time.
constexpr double tickSeconds = 0.05;

double tickLength(double limit)
{
    return std::min(limit, tickSeconds);
}

// Called on the thread running the script after each tick: stop it once it has used up its time
// or grown the process past its memory limit, and say which.
bool terminateOnLimits(JSContextRef, void* context)
{
    auto* core = static_cast<JSContextCore*>(context);
    const int ticks = ++core->ticks;
    if (ticks * tickLength(core->timeLimit) >= core->timeLimit - 1e-9) {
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
    JSContextGroupSetExecutionTimeLimit(core->group, tickLength(core->timeLimit), &terminateOnLimits, core);
    return false;
}

} // namespace
#endif

bool setEngineExecutionTimeLimit(JSContextCore& core, double seconds)
{
#if BRINDLET_JSC_HAS_TIME_LIMIT
    if (core.group == nullptr) {
        return false;
    }
    if (seconds > 0) {
        // The group belongs to the core, so the core outlives every call of the callback.
        JSContextGroupSetExecutionTimeLimit(core.group, tickLength(seconds), &terminateOnLimits, &core);
        core.timeLimit = seconds;
    } else {
        JSContextGroupClearExecutionTimeLimit(core.group);
        core.timeLimit = 0;
    }
    return true;
#else
    (void)core;
    (void)seconds;
    return false;
#endif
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
#if BRINDLET_JSC_HAS_MEMORY_RELEASE
    JSSynchronousGarbageCollectForDebugging(context);
    WTF::releaseFastMallocFreeMemory();
#else
    JSGarbageCollect(context);
#endif
}

void JSContextCore::beginRun()
{
    timedOut = false;
    memoryExceeded = false;
    ceilingReached = false;
    ticks = 0;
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
