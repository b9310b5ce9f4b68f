# The time from a change to the kept playlist on the disk, beside the write alone.
add_executable(bench_keep
  ${CMAKE_CURRENT_LIST_DIR}/keep_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp)
target_include_directories(bench_keep PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_keep PRIVATE tunewell_playlist Qt6::Widgets benchmark::benchmark)
