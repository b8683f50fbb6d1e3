# The accessibility wrappers against a real accessibility bus: a test program run inside a
# private session bus on an X server of its own, and a small window of ours that it reads and
# drives from outside (its process has accessibility on).
find_program(DBUS_RUN_SESSION dbus-run-session)
find_program(AT_SPI_BUS_LAUNCHER at-spi-bus-launcher PATHS /usr/libexec /usr/lib/at-spi2-core NO_DEFAULT_PATH)
if(DBUS_RUN_SESSION AND AT_SPI_BUS_LAUNCHER)
  add_executable(accessible_test_window "${CMAKE_CURRENT_LIST_DIR}/AccessibleTestWindow.cpp")
  target_link_libraries(accessible_test_window PRIVATE Qt6::Widgets)

  set(accessibility_test ui_kit_desktop_AccessibilityBusEndToEnd)
  add_executable(${accessibility_test} "${CMAKE_CURRENT_LIST_DIR}/AccessibilityBusEndToEnd.cpp"
    $<TARGET_OBJECTS:brindlet_test_main_gui>)
  target_include_directories(${accessibility_test} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${accessibility_test} PRIVATE plimsworth_ui GTest::gtest Qt6::Widgets)
  target_compile_definitions(${accessibility_test} PRIVATE BRINDLET_TEST_KIND_web
    AT_SPI_BUS_LAUNCHER="${AT_SPI_BUS_LAUNCHER}"
    ACCESSIBLE_TEST_WINDOW="$<TARGET_FILE:accessible_test_window>")
  add_dependencies(${accessibility_test} accessible_test_window)
  add_test(NAME ui_kit_desktop_AccessibilityBusWebTest
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1600x1200x24 -r" ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${accessibility_test}>)
  set_tests_properties(ui_kit_desktop_AccessibilityBusWebTest PROPERTIES LABELS web TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;AT_SPI_BUS_ADDRESS=")
else()
  message(STATUS "dbus-run-session or at-spi-bus-launcher not found: the accessibility bus test is left out")
endif()
