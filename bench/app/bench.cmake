# The start-up benchmark starts the real program.
add_dependencies(bench_app_StartupBench brindlet)
target_compile_definitions(bench_app_StartupBench PRIVATE BRINDLET_BINARY="$<TARGET_FILE:brindlet>")
