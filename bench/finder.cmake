# The finder's whole search beside find(1) on the same tree, in one run.
add_executable(bench_finder ${CMAKE_CURRENT_LIST_DIR}/finder_search.cpp)
target_link_libraries(bench_finder PRIVATE tunewell_finder tunewell_platform_doubles benchmark::benchmark)
