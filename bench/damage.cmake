# One deformation pass on a ~20 000-vertex car body, against the same pass written naively.
add_executable(bench_damage ${CMAKE_CURRENT_LIST_DIR}/damage_bench.cpp)
target_include_directories(bench_damage PRIVATE ${CMAKE_SOURCE_DIR}/tests/game/damage)
target_link_libraries(bench_damage PRIVATE wp_game
  benchmark::benchmark benchmark::benchmark_main)
