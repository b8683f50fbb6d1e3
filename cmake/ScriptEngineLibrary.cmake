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
