add_executable(bench_data ${CMAKE_CURRENT_SOURCE_DIR}/data_load.cpp ${CMAKE_CURRENT_SOURCE_DIR}/map_load.cpp)
target_compile_definitions(bench_data PRIVATE WP_BENCH_ASSETS="${WP_ASSETS_DIR}")
target_link_libraries(bench_data PRIVATE engine_data wp_game benchmark::benchmark)
