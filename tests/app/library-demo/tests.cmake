# The sidebar and a snippet list over a small library in a fresh store, saved as a PNG for
# looking at it under Xvfb (not a test).
add_executable(library_demo "${CMAKE_CURRENT_LIST_DIR}/LibraryDemo.cpp")
target_include_directories(library_demo PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(library_demo PRIVATE brindlet_app)
add_dependencies(library_demo brindlet_resources)
