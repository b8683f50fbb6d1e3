# The kill test starts a helper that saves the store in a loop until it is killed.
add_executable(store_save_loop "${CMAKE_CURRENT_LIST_DIR}/SaveLoopHelper.cpp")
target_include_directories(store_save_loop PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(store_save_loop PRIVATE brindlet_store)
add_dependencies(store_StoreKillTest store_save_loop)
target_compile_definitions(store_StoreKillTest PRIVATE SAVE_LOOP_HELPER="$<TARGET_FILE:store_save_loop>")

# The mirror's kill test runs two machines as processes that edit in a loop until killed.
add_executable(mirror_edit_loop "${CMAKE_CURRENT_LIST_DIR}/MirrorEditLoop.cpp")
target_include_directories(mirror_edit_loop PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(mirror_edit_loop PRIVATE brindlet_store)
add_dependencies(store_MirrorKillTest mirror_edit_loop)
target_compile_definitions(store_MirrorKillTest PRIVATE MIRROR_EDIT_LOOP="$<TARGET_FILE:mirror_edit_loop>")

# The mirror's quit test starts a helper that opens a library, starts its mirror and quits.
add_executable(mirror_start_helper "${CMAKE_CURRENT_LIST_DIR}/MirrorStartHelper.cpp")
target_include_directories(mirror_start_helper PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(mirror_start_helper PRIVATE brindlet_store)
add_dependencies(store_MirrorQuitTest mirror_start_helper)
target_compile_definitions(store_MirrorQuitTest PRIVATE MIRROR_START_HELPER="$<TARGET_FILE:mirror_start_helper>")

# The restore's kill test starts a helper that restores a backup in a loop until it is killed.
add_executable(store_restore_loop "${CMAKE_CURRENT_LIST_DIR}/RestoreLoopHelper.cpp")
target_include_directories(store_restore_loop PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(store_restore_loop PRIVATE brindlet_store)
add_dependencies(store_RestoreKillTest store_restore_loop)
target_compile_definitions(store_RestoreKillTest PRIVATE RESTORE_LOOP_HELPER="$<TARGET_FILE:store_restore_loop>")
