# The start-up benchmark starts the real program.
add_dependencies(bench_app_StartupBench brindlet)
