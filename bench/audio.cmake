# Audio: mixing cost of many sources on the loopback device, and clip synthesis.
add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
target_link_libraries(bench_audio PRIVATE content_audio engine_audio engine_scene benchmark::benchmark)
