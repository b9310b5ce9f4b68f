# The playlist editor at its capacity of 32,767 entries, through the real main
# window with its view attached (offscreen), each beside a floor measured in
# the same run.
add_executable(bench_playlist
  ${CMAKE_CURRENT_LIST_DIR}/playlist_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/store.cpp)
target_include_directories(bench_playlist PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_playlist PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
