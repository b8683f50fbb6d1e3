# A window showing the Markdown preview, the snippet info page or the Word Counter page, for
# looking at them under Xvfb (not a test).
add_executable(editing_preview_demo "${CMAKE_CURRENT_LIST_DIR}/PreviewDemo.cpp")
target_include_directories(editing_preview_demo PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(editing_preview_demo PRIVATE brindlet_editing)
add_dependencies(editing_preview_demo brindlet_resources)

# The snippet page in a window, walked through a few edits and saved as screenshots, for looking
# at it under Xvfb (not a test).
add_executable(snippet_page_demo "${CMAKE_CURRENT_LIST_DIR}/SnippetPageDemo.cpp")
target_include_directories(snippet_page_demo PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(snippet_page_demo PRIVATE brindlet_quick_insert brindlet_editing Qt6::Test)
add_dependencies(snippet_page_demo brindlet_resources)
