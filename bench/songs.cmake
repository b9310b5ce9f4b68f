# The interface thread's part in the songs of a full list: the totals, the
# wish nearest the screen first, the rows in sight with titles.
add_executable(bench_songs ${CMAKE_CURRENT_LIST_DIR}/songs_bench.cpp)
target_include_directories(bench_songs PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_songs PRIVATE tunewell_playlist benchmark::benchmark)
