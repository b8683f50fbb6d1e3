# Libraries the program opens when first needed (plimsworth::SharedLibrary) instead of linking:
# they are looked up at run time by their shared object name (SONAME), read here from the library
# the package links, so that the program finds the installed run-time library without its
# development files, and the program does not list the library among its dependencies.
#
#   brindlet_run_time_library(SOURCE <file that opens it> DEFINITION <macro> LIBRARY <library file>)
#
# compiles <file> with <macro> set to the soname, as a string.
function(brindlet_run_time_library)
  cmake_parse_arguments(R "" "SOURCE;DEFINITION;LIBRARY" "" ${ARGN})
  set(soname "")
  if(EXISTS "${R_LIBRARY}")
    execute_process(COMMAND ${CMAKE_READELF} -d "${R_LIBRARY}" OUTPUT_VARIABLE dynamic_section ERROR_QUIET)
    string(REGEX MATCH "Library soname: \\[([^]]+)\\]" found "${dynamic_section}")
    set(soname "${CMAKE_MATCH_1}")
  endif()
  if(NOT soname)
    message(FATAL_ERROR "the library ${R_LIBRARY} was not found or has no soname")
  endif()
  set_property(SOURCE "${R_SOURCE}" APPEND PROPERTY COMPILE_DEFINITIONS "${R_DEFINITION}=\"${soname}\"")
endfunction()
