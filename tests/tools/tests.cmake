# A window showing one tool page, for looking at it under Xvfb (not a test).
add_executable(tool_page_demo "${CMAKE_CURRENT_LIST_DIR}/ToolPageDemo.cpp")
target_link_libraries(tool_page_demo PRIVATE brindlet_tools_catalogue)
add_dependencies(tool_page_demo brindlet_resources)
# The Regex tool's memory test measures a helper program from outside.
add_executable(tools_regex_memory_helper "${CMAKE_CURRENT_LIST_DIR}/text/RegexMemoryHelper.cpp")
target_include_directories(tools_regex_memory_helper PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(tools_regex_memory_helper PRIVATE brindlet_tools_text)
add_dependencies(tools_regex_memory_helper brindlet_resources)
add_dependencies(tools_text_ToolRegexMemoryTest tools_regex_memory_helper)
target_compile_definitions(tools_text_ToolRegexMemoryTest PRIVATE
  REGEX_MEMORY_HELPER="$<TARGET_FILE:tools_regex_memory_helper>")
