# The navigation test builds tool groups and tools of its own.
if(TARGET app_state_NavigationTest)
  target_link_libraries(app_state_NavigationTest PRIVATE brindlet_tools_framework)
endif()
