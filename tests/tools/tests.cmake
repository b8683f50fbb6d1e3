# Tool pages with code panes start the web engine: on the offscreen platform it needs the
# sandbox off (the tests may run as root).
foreach(test tools_text_ToolJsonGuiTest tools_text_FormatToolPagesGuiTest tools_catalogue_ToolViewGuiTest)
  if(TARGET ${test})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
  endif()
endforeach()

# A window showing one tool page, for looking at it under Xvfb (not a test).
add_executable(tool_page_demo "${CMAKE_CURRENT_LIST_DIR}/ToolPageDemo.cpp")
target_link_libraries(tool_page_demo PRIVATE brindlet_tools_catalogue)
add_dependencies(tool_page_demo brindlet_resources)
