# One static library per module. Sources are every .cpp/.h below the module's folder,
# except folders that hold a module of their own (listed with EXCLUDE).
#
#   brindlet_module(NAME plimsworth_core DIR foundation EXCLUDE foundation/storage
#                   DEPS durrowcache Qt6::Core)
#
# The folder-to-target map is recorded so that tests under tests/<DIR> link their module.
function(brindlet_module)
  cmake_parse_arguments(M "" "NAME;DIR" "EXCLUDE;DEPS" ${ARGN})
  set(root "${PROJECT_SOURCE_DIR}/src/${M_DIR}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.h" "${root}/*.qrc")
  foreach(ex IN LISTS M_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${ex}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "module ${M_NAME} has no sources under src/${M_DIR}")
  endif()
  add_library(${M_NAME} STATIC ${sources})
  # The moc step of a Ninja build only reruns for headers it has seen before; when the module's
  # file list changes (a rebase or pull adding a header), drop its stamp so it rescans everything.
  set(source_list "${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_sources.txt")
  set(previous_sources "")
  if(EXISTS "${source_list}")
    file(READ "${source_list}" previous_sources)
  endif()
  if(NOT previous_sources STREQUAL "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_autogen/timestamp")
    file(WRITE "${source_list}" "${sources}")
  endif()
  target_include_directories(${M_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  # A dependency that is a module not yet built (no code in its folder) is skipped.
  set(deps "")
  foreach(dep IN LISTS M_DEPS)
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${M_NAME} PUBLIC ${deps})
  brindlet_links_widgets(widgets ${deps})
  if(widgets)
    brindlet_use_pch(${M_NAME} widgets)
  else()
    brindlet_use_pch(${M_NAME} core)
  endif()
  target_compile_definitions(${M_NAME} PUBLIC
    BRINDLET_VERSION="${PROJECT_VERSION}"
    BRINDLET_BUNDLE_IDENTIFIER="${BRINDLET_BUNDLE_IDENTIFIER}"
    BRINDLET_TEAM_IDENTIFIER="${BRINDLET_TEAM_IDENTIFIER}")
  # The build tree's own paths reach the one file that looks resources up, so that every other
  # object is the same in any checkout and the compiler cache can share it.
  set(resources_lookup "${root}/Resources.cpp")
  if(EXISTS "${resources_lookup}")
    set_source_files_properties("${resources_lookup}" PROPERTIES COMPILE_DEFINITIONS
      "BRINDLET_BUILD_RESOURCES_DIR=\"${BRINDLET_BUILD_RESOURCES_DIR}\";BRINDLET_INSTALLED_RESOURCES_DIR=\"${BRINDLET_INSTALLED_RESOURCES_DIR}\"")
  endif()
  set_property(GLOBAL APPEND PROPERTY BRINDLET_MODULE_DIRS "${M_DIR}")
  set_property(GLOBAL PROPERTY "BRINDLET_MODULE_FOR_${M_DIR}" ${M_NAME})
endfunction()

# Sets <out> to whether any of the link items is Qt Widgets or a module that links it.
function(brindlet_links_widgets out)
  foreach(item IN LISTS ARGN)
    if(item MATCHES "^Qt6::(Widgets|WebEngineWidgets)$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${item} AND NOT item MATCHES "::")
      get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
      if(links)
        brindlet_links_widgets(found ${links})
        if(found)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Adds a module only once its folder has code, so that later modules can be listed up front.
function(brindlet_optional_module)
  cmake_parse_arguments(M "" "NAME;DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE any CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${M_DIR}/*.cpp")
  foreach(ex IN LISTS M_EXCLUDE)
    list(FILTER any EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${ex}/")
  endforeach()
  if(any)
    brindlet_module(NAME ${M_NAME} DIR ${M_DIR} EXCLUDE ${M_EXCLUDE} DEPS ${M_DEPS})
  endif()
endfunction()

# The paths of this checkout (BRINDLET_SOURCE_DIR, BRINDLET_TESTS_DIR, BRINDLET_BINARY,
# BRINDLET_BUILD_RESOURCES_DIR) are defined only for the source files that name them, so that
# every other test object is the same in any checkout and the compiler cache shares it. A file
# that starts to use one of them is seen at the next configure (rerun cmake).
function(brindlet_checkout_paths)
  foreach(file IN LISTS ARGN)
    get_filename_component(file "${file}" ABSOLUTE)
    file(STRINGS "${file}" uses REGEX "BRINDLET_(SOURCE_DIR|TESTS_DIR|BINARY|BUILD_RESOURCES_DIR)")
    if(uses)
      set_property(SOURCE "${file}" APPEND PROPERTY COMPILE_DEFINITIONS
        "BRINDLET_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\""
        "BRINDLET_TESTS_DIR=\"${PROJECT_SOURCE_DIR}/tests\""
        "BRINDLET_BINARY=\"$<TARGET_FILE:brindlet>\""
        "BRINDLET_BUILD_RESOURCES_DIR=\"${BRINDLET_BUILD_RESOURCES_DIR}\"")
    endif()
  endforeach()
endfunction()

# Runs the meta-object compiler for a program only when one of its own source files declares a
# class for it; the others skip the scan and the empty moc object.
function(brindlet_moc_if_needed target)
  foreach(file IN LISTS ARGN)
    get_filename_component(file "${file}" ABSOLUTE)
    file(STRINGS "${file}" declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(declares)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
