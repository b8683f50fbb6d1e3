# The script layer loads the engine's library when the first context is made (RunTimeLibrary.cmake).
if(TARGET brindlet_script)
  list(GET JSC_LINK_LIBRARIES 0 engine_file)
  brindlet_run_time_library(SOURCE "${PROJECT_SOURCE_DIR}/src/script/ScriptEngineLibrary.cpp"
    DEFINITION BRINDLET_SCRIPT_ENGINE_LIBRARY LIBRARY "${engine_file}")
endif()

# The engine asks for a running script to be stopped through a function of its own that it calls by
# its exported name; script/TrapRequestGuard.cpp defines that name so the engine's race in it cannot
# end the process. Every program that links the script layer exports the definition, so that the
# engine's call binds to it, and links it even where nothing else refers to it.
if(TARGET brindlet_script)
  set(engine_stop_request "_ZN3JSC7VMTraps25requestThreadStopIfNeededEj")
  target_link_options(brindlet_script INTERFACE
    "LINKER:--undefined=${engine_stop_request}" "LINKER:--export-dynamic-symbol=${engine_stop_request}")
endif()
