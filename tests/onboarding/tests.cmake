# A window showing the onboarding or the update dialog, for looking at them under Xvfb (not a test).
add_executable(onboard_demo "${CMAKE_CURRENT_LIST_DIR}/OnboardDemo.cpp")
target_link_libraries(onboard_demo PRIVATE brindlet_app)
add_dependencies(onboard_demo brindlet_resources)
