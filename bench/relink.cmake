# Relink Missing Files' whole search (the dialog's Search to its result line:
# the playlist's files checked, the walk, the matching, the rows shown) beside
# the finder's own search of the same tree, in one run.
add_executable(bench_relink ${CMAKE_CURRENT_LIST_DIR}/relink_bench.cpp)
target_link_libraries(bench_relink PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
