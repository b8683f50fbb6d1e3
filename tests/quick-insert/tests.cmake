# The end-to-end test drives the real program.
add_dependencies(quick_insert_QuickInsertEndToEndWebTest brindlet)
