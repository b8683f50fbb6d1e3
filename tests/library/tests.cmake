# The sheets demo: the tag and folder sheets over a small library, as pictures for review.
add_executable(library_sheets_demo "${CMAKE_CURRENT_LIST_DIR}/demo/LibrarySheetsDemo.cpp")
target_link_libraries(library_sheets_demo PRIVATE brindlet_library Qt6::Widgets)
target_include_directories(library_sheets_demo PRIVATE "${PROJECT_SOURCE_DIR}/src")
add_dependencies(library_sheets_demo brindlet_resources)
