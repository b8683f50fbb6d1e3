# The native editor's demo: the editor with a sample file and its theme and language pickers, as
# a program for screenshots.
add_executable(gallimont_demo "${CMAKE_CURRENT_LIST_DIR}/demo/CodeEditorDemo.cpp")
target_link_libraries(gallimont_demo PRIVATE gallimont Qt6::Widgets)
target_include_directories(gallimont_demo PRIVATE "${PROJECT_SOURCE_DIR}/src")
add_dependencies(gallimont_demo brindlet_resources)
