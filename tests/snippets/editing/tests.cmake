# A window showing the Markdown preview, the snippet info page or the Word Counter page, for
# looking at them under Xvfb (not a test).
add_executable(editing_preview_demo "${CMAKE_CURRENT_LIST_DIR}/PreviewDemo.cpp")
target_include_directories(editing_preview_demo PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(editing_preview_demo PRIVATE brindlet_editing)
add_dependencies(editing_preview_demo brindlet_resources)
