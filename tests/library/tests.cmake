# The sheets demo: the tag and folder sheets over a small library, as pictures for review.
add_executable(library_sheets_demo "${CMAKE_CURRENT_LIST_DIR}/demo/LibrarySheetsDemo.cpp")
target_link_libraries(library_sheets_demo PRIVATE brindlet_library Qt6::Widgets)
target_include_directories(library_sheets_demo PRIVATE "${PROJECT_SOURCE_DIR}/src")
add_dependencies(library_sheets_demo brindlet_resources)

# The large-library arrival test holds the main loop's longest turn to a line. Its watch leaves
# out the time the thread waited for a processor, but not what other programs' memory traffic
# adds to the turn (page faults and allocations slowed beside seven busy test programs), so it
# runs alone.
set_tests_properties(library_SnippetGroupViewGuiTest PROPERTIES RUN_SERIAL TRUE)
