# A window showing one tool page, for looking at it under Xvfb (not a test).
add_executable(tool_page_demo "${CMAKE_CURRENT_LIST_DIR}/ToolPageDemo.cpp")
target_link_libraries(tool_page_demo PRIVATE brindlet_tools_catalogue)
add_dependencies(tool_page_demo brindlet_resources)
