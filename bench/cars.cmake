add_executable(bench_cars ${CMAKE_CURRENT_LIST_DIR}/car_times.cpp)
target_compile_definitions(bench_cars PRIVATE WP_BENCH_ASSETS="${WP_ASSETS_DIR}")
target_link_libraries(bench_cars PRIVATE wp_game nlohmann_json::nlohmann_json)
