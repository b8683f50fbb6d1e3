// The engine's execution time limit. JavaScriptCore exports it, but not every packaging installs
// the header that declares it; the build checks the symbol links and sets
// BRINDLET_JSC_HAS_TIME_LIMIT, and this file is the one place that declares and calls it.
#include "script/JSContextCore.h"

#if BRINDLET_JSC_HAS_TIME_LIMIT
extern "C" {
typedef bool (*BrindletJSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(
    JSContextGroupRef group, double limit, BrindletJSShouldTerminateCallback callback, void* context);
JS_EXPORT void JSContextGroupClearExecutionTimeLimit(JSContextGroupRef group);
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

// Called on the thread running the script once it has used up its time: stop it, and say so.
bool terminateOnTimeLimit(JSContextRef, void* context)
{
    static_cast<JSContextCore*>(context)->timedOut = true;
    return true;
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
        JSContextGroupSetExecutionTimeLimit(core.group, seconds, &terminateOnTimeLimit, &core);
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

} // namespace brindlet::detail
