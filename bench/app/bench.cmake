# The start-up benchmark starts the real program.
add_dependencies(bench_app_StartupBench brindlet)
add_dependencies(bench_app_ToggleCommandBench brindlet)
# The memory benchmark's peer: a bare window with the application's GL set-up, and with it the
# SQL formatter's script context (the same bundle as the application's start-up warm-up).
add_executable(bench_app_bare_window "${CMAKE_CURRENT_LIST_DIR}/BareWindowPeer.cpp")
target_include_directories(bench_app_bare_window PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(bench_app_bare_window PRIVATE brindlet_tools_text Qt6::Widgets)
add_dependencies(bench_app_bare_window brindlet_resources)
add_dependencies(bench_app_MemoryBench brindlet bench_app_bare_window)
target_compile_definitions(bench_app_MemoryBench PRIVATE
  BARE_WINDOW_BINARY="$<TARGET_FILE:bench_app_bare_window>")
# The start-up benchmark maps the empty window beside the bare window.
add_dependencies(bench_app_StartupBench bench_app_bare_window)
target_compile_definitions(bench_app_StartupBench PRIVATE
  BARE_WINDOW_BINARY="$<TARGET_FILE:bench_app_bare_window>")
# It watches the X server and sends the program's window key presses.
target_link_libraries(bench_app_StartupBench PRIVATE PkgConfig::XCB PkgConfig::XCB_KEYSYMS)
