# Songs' tags for a list of 32,767 MP3s: the library read cold, warm and from
# its cache on a second start, each beside a floor written apart from the
# program (TagLib in one plain loop; the same rows in SQLite read back in one
# query); the interface thread's longest stall; the memory and the cache's size.
add_executable(bench_tags ${CMAKE_CURRENT_LIST_DIR}/tags_bench.cpp)
target_include_directories(bench_tags PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_tags PRIVATE tunewell_tags PkgConfig::TAGLIB SQLite::SQLite3 benchmark::benchmark)
