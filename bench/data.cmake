add_executable(bench_data ${CMAKE_CURRENT_SOURCE_DIR}/data_load.cpp)
target_link_libraries(bench_data PRIVATE engine_data benchmark::benchmark)
