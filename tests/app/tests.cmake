# The process tests start the real program.
add_dependencies(app_ApplicationProcessTest brindlet)
