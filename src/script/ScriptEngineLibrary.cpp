/*
 * Fills the table of engine functions by looking each one up by name in the engine's shared
 * library. A missing library or required function ends the process with a message, so callers use
 * those pointers unchecked. Optional functions may stay null and have to be tested before use.
 */
#include "script/ScriptEngineLibrary.h"

#include "foundation/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace brindlet::detail {

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "brindlet: the script engine cannot be loaded (%s): %s\n", BRINDLET_SCRIPT_ENGINE_LIBRARY,
        what != nullptr ? what : "unknown error");
    // Flushed explicitly because abort() need not write out buffered output.
    std::fflush(stderr);
    std::abort();
}

// The symbol's type is deduced from the field it goes into, so the field's declaration decides how
// the function is called.
template <typename Function>
void resolve(plimsworth::SharedLibrary& library, const char* symbol, Function& into, bool required)
{
    if (!library.resolve(symbol, into) && required) {
        fail(symbol);
    }
}

} // namespace

ScriptEngineLibrary ScriptEngineLibrary::open()
{
    plimsworth::SharedLibrary library(BRINDLET_SCRIPT_ENGINE_LIBRARY);
    if (!library.isLoaded()) {
        fail(library.failure().toLocal8Bit().constData());
    }
    // Never closed: contexts and values may live until the process ends.
    ScriptEngineLibrary made;
// One list drives both fields and lookups: JSEvaluateScript becomes resolve(library,
// "JSEvaluateScript", made.JSEvaluateScript, true).
#define BRINDLET_SCRIPT_ENGINE_RESOLVE(name) resolve(library, #name, made.name, true);
    BRINDLET_SCRIPT_ENGINE_FUNCTIONS(BRINDLET_SCRIPT_ENGINE_RESOLVE)
#undef BRINDLET_SCRIPT_ENGINE_RESOLVE
    resolve(library, "JSContextGroupSetExecutionTimeLimit", made.JSContextGroupSetExecutionTimeLimit, false);
    resolve(library, "JSContextGroupClearExecutionTimeLimit", made.JSContextGroupClearExecutionTimeLimit, false);
    // Setting and clearing the limit are kept as a pair: if either is missing both become null, so
    // testing one pointer answers for both.
    if (made.JSContextGroupSetExecutionTimeLimit == nullptr || made.JSContextGroupClearExecutionTimeLimit == nullptr) {
        made.JSContextGroupSetExecutionTimeLimit = nullptr;
        made.JSContextGroupClearExecutionTimeLimit = nullptr;
    }
    resolve(library, "JSSynchronousGarbageCollectForDebugging", made.JSSynchronousGarbageCollectForDebugging, false);
    resolve(library, "_ZN3WTF27releaseFastMallocFreeMemoryEv", made.releaseFastMallocFreeMemory, false);
    resolve(library, "jsc_options_set_boolean", made.jsc_options_set_boolean, false);
    return made;
}

QString ScriptEngineLibrary::fileName()
{
    return QString::fromUtf8(BRINDLET_SCRIPT_ENGINE_LIBRARY);
}

} // namespace brindlet::detail
