# The clean-ups as plain functions on an extended list at capacity, each
# beside the same clean-up on a plain list of as many files.
add_executable(bench_extm3u ${CMAKE_CURRENT_LIST_DIR}/extm3u_bench.cpp)
target_include_directories(bench_extm3u PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_extm3u PRIVATE tunewell_playlist benchmark::benchmark)
