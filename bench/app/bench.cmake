# The start-up benchmark starts the real program.
add_dependencies(bench_app_StartupBench brindlet)
add_dependencies(bench_app_ToggleCommandBench brindlet)
