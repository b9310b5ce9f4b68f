# The finder's whole search beside a one-thread getdents64 walk doing the same
# work in process, with find(1) as a reference, in one run.
add_executable(bench_finder ${CMAKE_CURRENT_LIST_DIR}/finder_search.cpp)
target_link_libraries(bench_finder PRIVATE tunewell_finder_gui tunewell_platform_doubles benchmark::benchmark)
