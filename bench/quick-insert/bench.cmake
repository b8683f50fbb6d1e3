# The first panel is timed in a process whose main window is already up, as in the application.
target_link_libraries(bench_quick_insert_QuickInsertBench PRIVATE brindlet_app)
