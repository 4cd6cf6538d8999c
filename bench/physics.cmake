add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/physics_car.cpp)
target_link_libraries(bench_physics PRIVATE wp_game engine_physics engine_scene engine_mesh engine_core PkgConfig::BULLET
  benchmark::benchmark)
