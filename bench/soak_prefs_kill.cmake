add_executable(soak_prefs_kill ${CMAKE_CURRENT_LIST_DIR}/prefs_kill.cpp)
target_include_directories(soak_prefs_kill PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(soak_prefs_kill PRIVATE platform)
set_target_properties(soak_prefs_kill PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
