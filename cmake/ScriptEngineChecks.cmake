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
cmake_pop_check_state()

if(TARGET brindlet_script)
  if(BRINDLET_JSC_HAS_TIME_LIMIT)
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_TIME_LIMIT=1)
  else()
    target_compile_definitions(brindlet_script PRIVATE BRINDLET_JSC_HAS_TIME_LIMIT=0)
  endif()
endif()
