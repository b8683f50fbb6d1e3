# The kill test starts a helper that saves the store in a loop until it is killed.
add_executable(store_save_loop "${CMAKE_CURRENT_LIST_DIR}/SaveLoopHelper.cpp")
target_include_directories(store_save_loop PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(store_save_loop PRIVATE brindlet_store)
add_dependencies(store_StoreKillTest store_save_loop)
target_compile_definitions(store_StoreKillTest PRIVATE SAVE_LOOP_HELPER="$<TARGET_FILE:store_save_loop>")
