# The process tests start the real program, and a driver that runs it in-process with one extra
# step after launching.
add_executable(app_process_helper "${CMAKE_CURRENT_LIST_DIR}/AppProcessHelper.cpp")
target_include_directories(app_process_helper PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(app_process_helper PRIVATE brindlet_app)
add_dependencies(app_process_helper brindlet_resources)
add_dependencies(app_ApplicationProcessTest brindlet app_process_helper)
target_compile_definitions(app_ApplicationProcessTest PRIVATE
  APP_PROCESS_HELPER="$<TARGET_FILE:app_process_helper>")
# The end-to-end tests drive the real program.
add_dependencies(app_TypingBeforeQuitWebTest brindlet)
add_dependencies(app_StoreSwitchEndToEndWebTest brindlet)
add_dependencies(app_RootLaunchWebTest brindlet)
add_dependencies(app_KillWhileWorkingWebTest brindlet)
add_dependencies(app_FirstStartWebTest brindlet)
