add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_frame.cpp)
target_link_libraries(bench_render PRIVATE engine_render engine_mesh engine_scene engine_core benchmark::benchmark)
