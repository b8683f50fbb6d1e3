# The persistor's process test drives a small helper program.
add_executable(foundation_persistor_helper "${CMAKE_CURRENT_LIST_DIR}/PersistorHelper.cpp")
target_include_directories(foundation_persistor_helper PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(foundation_persistor_helper PRIVATE plimsworth_core)
add_dependencies(foundation_PersistorProcessTest foundation_persistor_helper)
target_compile_definitions(foundation_PersistorProcessTest PRIVATE
  PERSISTOR_HELPER="$<TARGET_FILE:foundation_persistor_helper>")

# The single-instance process test starts many launches of a small helper program at one moment.
add_executable(foundation_single_instance_helper "${CMAKE_CURRENT_LIST_DIR}/SingleInstanceGuardHelper.cpp")
target_include_directories(foundation_single_instance_helper PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(foundation_single_instance_helper PRIVATE plimsworth_core)
add_dependencies(foundation_SingleInstanceGuardProcessTest foundation_single_instance_helper)
target_compile_definitions(foundation_SingleInstanceGuardProcessTest PRIVATE
  SINGLE_INSTANCE_HELPER="$<TARGET_FILE:foundation_single_instance_helper>")
