# The end-to-end test drives the real program.
add_dependencies(quick_insert_QuickInsertEndToEndWebTest brindlet)
# Its large-library case uses the benchmarks' library generator (and its cached store file).
target_include_directories(quick_insert_QuickInsertEndToEndWebTest PRIVATE "${PROJECT_SOURCE_DIR}/bench")
