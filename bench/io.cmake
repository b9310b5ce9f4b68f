# Showing entries of any length and loading a file of one huge line, through
# the real main window (offscreen), each beside a floor measured in the same run.
add_executable(bench_io
  ${CMAKE_CURRENT_LIST_DIR}/io_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/store.cpp)
target_include_directories(bench_io PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_io PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
