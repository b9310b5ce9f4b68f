# The program's icon and picture at their first use, as a start pays for them,
# beside the same pictures decoded from the resources.
add_executable(bench_icon ${CMAKE_CURRENT_LIST_DIR}/icon_bench.cpp)
target_link_libraries(bench_icon PRIVATE tunewell_platform_gui tunewell_picture_files benchmark::benchmark)
