# Curves, noise, two-bone IK and the animator's per-frame work.
add_executable(bench_anim ${CMAKE_CURRENT_LIST_DIR}/anim_bench.cpp)
target_link_libraries(bench_anim PRIVATE engine_anim engine_mesh benchmark::benchmark benchmark::benchmark_main)
