# Build-time checks of the installed JavaScriptCore for the script layer (brindlet_script).
# The execution time limit is exported by the library but its declaration is not always
# installed: check that a call to it links, and tell the code with BRINDLET_JSC_HAS_TIME_LIMIT.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LIBRARIES PkgConfig::JSC)
check_cxx_source_compiles([=[
#include <JavaScriptCore/JavaScript.h>
extern "C" {
typedef bool (*ShouldTerminate)(JSContextRef, void*);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef, double, ShouldTerminate, void*);
JS_EXPORT void JSContextGroupClearExecutionTimeLimit(JSContextGroupRef);
}
int main()
{
    JSContextGroupRef group = JSContextGroupCreate();
    JSContextGroupSetExecutionTimeLimit(group, 1.0, nullptr, nullptr);
    JSContextGroupClearExecutionTimeLimit(group);
    JSContextGroupRelease(group);
    return 0;
}
]=] BRINDLET_JSC_HAS_TIME_LIMIT)
# A run stopped by the memory limit leaves its garbage behind: a synchronous collection and the
# allocator's release of free memory give it back. Both are exported without an installed
# declaration.
check_cxx_source_compiles([=[
#include <JavaScriptCore/JavaScript.h>
extern "C" JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef);
namespace WTF {
void releaseFastMallocFreeMemory();
}
int main()
{
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    JSSynchronousGarbageCollectForDebugging(context);
    WTF::releaseFastMallocFreeMemory();
    JSGlobalContextRelease(context);
    return 0;
}
]=] BRINDLET_JSC_HAS_MEMORY_RELEASE)
cmake_pop_check_state()

if(TARGET brindlet_script)
  if(BRINDLET_JSC_HAS_TIME_LIMIT)
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_TIME_LIMIT=1)
  else()
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_TIME_LIMIT=0)
  endif()
  if(BRINDLET_JSC_HAS_MEMORY_RELEASE)
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_MEMORY_RELEASE=1)
  else()
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_MEMORY_RELEASE=0)
  endif()
endif()
