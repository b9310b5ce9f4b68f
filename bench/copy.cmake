# Copy Playlist and Files through the real dialog against cp + sync of the same
# files, paired in one run, with the longest stall of the interface thread.
add_executable(bench_copy
  ${CMAKE_CURRENT_LIST_DIR}/copy_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp)
target_include_directories(bench_copy PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_copy PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
