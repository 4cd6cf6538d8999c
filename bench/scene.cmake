add_executable(bench_scene ${CMAKE_CURRENT_LIST_DIR}/scene_sim.cpp)
target_compile_definitions(bench_scene PRIVATE WP_BENCH_ASSETS="${WP_ASSETS_DIR}")
target_link_libraries(bench_scene PRIVATE wp_game benchmark::benchmark)
