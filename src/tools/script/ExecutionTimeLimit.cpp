// The engine's execution time limit. JavaScriptCore exports it, but not every packaging installs
// the header that declares it; the build checks the symbol links and sets
// BRINDLET_JSC_HAS_TIME_LIMIT, and this file is the one place that declares and calls it.
#include "tools/script/JSContextCore.h"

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

bool setEngineExecutionTimeLimit(JSContextGroupRef group, double seconds)
{
#if BRINDLET_JSC_HAS_TIME_LIMIT
    if (group == nullptr) {
        return false;
    }
    if (seconds > 0) {
        // No callback: the engine terminates the script once the limit is reached.
        JSContextGroupSetExecutionTimeLimit(group, seconds, nullptr, nullptr);
    } else {
        JSContextGroupClearExecutionTimeLimit(group);
    }
    return true;
#else
    (void)group;
    (void)seconds;
    return false;
#endif
}

} // namespace brindlet::detail
