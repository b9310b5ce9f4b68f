# The interface thread's part in the songs of a full list: the totals, the
# wish nearest the screen first, the rows in sight with titles.
add_executable(bench_songs ${CMAKE_CURRENT_LIST_DIR}/songs_bench.cpp)
target_include_directories(bench_songs PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_songs PRIVATE tunewell_playlist benchmark::benchmark)
# Through the window with the program's reader: the rows on screen and every
# tag after a Load, and the interface thread's longest stall meanwhile.
add_executable(bench_songs_window
  ${CMAKE_CURRENT_LIST_DIR}/songs_window_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/store.cpp)
target_include_directories(bench_songs_window PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_songs_window PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
