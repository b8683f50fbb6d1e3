# The demo screen: a fixture showing the UI kit's pieces together, as a program for screenshots
# and in the gui test that builds it.
add_executable(ui_kit_demo "${CMAKE_CURRENT_LIST_DIR}/demo/UiKitDemo.cpp" "${CMAKE_CURRENT_LIST_DIR}/demo/DemoScreen.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/demo/SurfaceScreens.cpp")
target_link_libraries(ui_kit_demo PRIVATE plimsworth_ui Qt6::Widgets)
target_include_directories(ui_kit_demo PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
add_dependencies(ui_kit_demo brindlet_resources)
target_sources(ui_kit_DemoScreenGuiTest PRIVATE "${CMAKE_CURRENT_LIST_DIR}/demo/DemoScreen.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/demo/SurfaceScreens.cpp")
target_include_directories(ui_kit_DemoScreenGuiTest PRIVATE "${CMAKE_CURRENT_LIST_DIR}/demo")
