#pragma once

// Internal to the script layer: the script engine's functions, from its library loaded when the
// first context is made. A process that never runs a script never maps the engine, and one that
// does pays for loading it then, not at start-up.

#include "foundation/SharedLibrary.h"

#include <JavaScriptCore/JavaScript.h>

#include <QString>

namespace brindlet::detail {

// The engine's functions the script layer calls.
#define BRINDLET_SCRIPT_ENGINE_FUNCTIONS(F)                                                                            \
    F(JSClassCreate)                                                                                                   \
    F(JSContextGetGlobalObject)                                                                                        \
    F(JSContextGroupCreate)                                                                                            \
    F(JSContextGroupRelease)                                                                                           \
    F(JSEvaluateScript)                                                                                                \
    F(JSGarbageCollect)                                                                                                \
    F(JSGlobalContextCreateInGroup)                                                                                    \
    F(JSGlobalContextRelease)                                                                                          \
    F(JSObjectCallAsConstructor)                                                                                       \
    F(JSObjectCallAsFunction)                                                                                          \
    F(JSObjectGetPrivate)                                                                                              \
    F(JSObjectGetProperty)                                                                                             \
    F(JSObjectGetPropertyAtIndex)                                                                                      \
    F(JSObjectIsConstructor)                                                                                           \
    F(JSObjectIsFunction)                                                                                              \
    F(JSObjectMake)                                                                                                    \
    F(JSObjectMakeArray)                                                                                               \
    F(JSObjectMakeError)                                                                                               \
    F(JSObjectSetProperty)                                                                                             \
    F(JSStringCreateWithCharacters)                                                                                    \
    F(JSStringGetCharactersPtr)                                                                                        \
    F(JSStringGetLength)                                                                                               \
    F(JSStringRelease)                                                                                                 \
    F(JSValueIsArray)                                                                                                  \
    F(JSValueIsBoolean)                                                                                                \
    F(JSValueIsNull)                                                                                                   \
    F(JSValueIsNumber)                                                                                                 \
    F(JSValueIsObject)                                                                                                 \
    F(JSValueIsString)                                                                                                 \
    F(JSValueIsUndefined)                                                                                              \
    F(JSValueMakeBoolean)                                                                                              \
    F(JSValueMakeNull)                                                                                                 \
    F(JSValueMakeNumber)                                                                                               \
    F(JSValueMakeString)                                                                                               \
    F(JSValueMakeUndefined)                                                                                            \
    F(JSValueProtect)                                                                                                  \
    F(JSValueToBoolean)                                                                                                \
    F(JSValueToNumber)                                                                                                 \
    F(JSValueToObject)                                                                                                 \
    F(JSValueToStringCopy)                                                                                             \
    F(JSValueUnprotect)

// The engine library's functions. The required ones are all there once shared() returns; the
// optional ones (exported by the engine but not declared in every packaging's headers) are null
// where the installed engine lacks them.
struct ScriptEngineLibrary : plimsworth::OpenedOnFirstUse<ScriptEngineLibrary> {
#define BRINDLET_SCRIPT_ENGINE_POINTER(name) decltype(&::name) name = nullptr;
    BRINDLET_SCRIPT_ENGINE_FUNCTIONS(BRINDLET_SCRIPT_ENGINE_POINTER)
#undef BRINDLET_SCRIPT_ENGINE_POINTER

    // Optional: the execution time limit, whose callback tells whether to stop the script.
    using ShouldTerminate = bool (*)(JSContextRef context, void* data);
    void (*JSContextGroupSetExecutionTimeLimit)(JSContextGroupRef, double, ShouldTerminate, void*) = nullptr;
    void (*JSContextGroupClearExecutionTimeLimit)(JSContextGroupRef) = nullptr;
    // Optional: a collection that runs at once, and the allocator giving its free memory back.
    void (*JSSynchronousGarbageCollectForDebugging)(JSContextRef) = nullptr;
    void (*releaseFastMallocFreeMemory)() = nullptr;
    // Optional: sets one of the engine's options; only before its first context is made.
    int (*jsc_options_set_boolean)(const char* option, int value) = nullptr;

    // Loads the library (shared() does, once). A missing library or function ends the process
    // with a message saying which: the program cannot run without its engine.
    static ScriptEngineLibrary open();
    // The library file looked for.
    static QString fileName();
};

// Short for ScriptEngineLibrary::shared().
inline const ScriptEngineLibrary& engine()
{
    return ScriptEngineLibrary::shared();
}

} // namespace brindlet::detail
