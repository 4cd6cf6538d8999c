add_executable(soak_game ${CMAKE_CURRENT_LIST_DIR}/soak.cpp)
target_compile_definitions(soak_game PRIVATE WP_BENCH_ASSETS="${WP_ASSETS_DIR}")
target_link_libraries(soak_game PRIVATE wp_game)
set_target_properties(soak_game PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
