# UI: layout, draw-list building and pointer dispatch of a menu-sized tree.
add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(bench_ui PRIVATE engine_ui engine_scene benchmark::benchmark benchmark::benchmark_main)
