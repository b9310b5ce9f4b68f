# The main window's construction (its whole start-up, offscreen) in a fresh
# process each time, as a start pays it, and what the configuration window
# then costs when it is first needed.
add_executable(bench_mainwindow
  ${CMAKE_CURRENT_LIST_DIR}/mainwindow_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_support.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/store.cpp)
target_include_directories(bench_mainwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_mainwindow PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
