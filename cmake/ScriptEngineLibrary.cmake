# The name the script layer loads the engine's library by at run time: the shared object name
# (SONAME) of the library the engine's package links, so that the program finds the installed
# run-time library without its development files.
if(TARGET brindlet_script)
  list(GET JSC_LINK_LIBRARIES 0 engine_file)
  set(engine_soname "")
  if(EXISTS "${engine_file}")
    execute_process(COMMAND ${CMAKE_READELF} -d "${engine_file}"
      OUTPUT_VARIABLE dynamic_section ERROR_QUIET)
    string(REGEX MATCH "Library soname: \\[([^]]+)\\]" found "${dynamic_section}")
    set(engine_soname "${CMAKE_MATCH_1}")
  endif()
  if(NOT engine_soname)
    message(FATAL_ERROR "the script engine's library (${engine_file}) was not found or has no soname")
  endif()
  set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/script/ScriptEngineLibrary.cpp" APPEND PROPERTY
    COMPILE_DEFINITIONS "BRINDLET_SCRIPT_ENGINE_LIBRARY=\"${engine_soname}\"")
  target_link_libraries(brindlet_script PUBLIC ${CMAKE_DL_LIBS})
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
