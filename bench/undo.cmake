# The clean-ups and undo of a Random at 32,767 entries, through the real main
# window with its view attached (offscreen), each beside a floor from the same
# run; and the memory 100 Random steps keep.
add_executable(bench_undo
  ${CMAKE_CURRENT_LIST_DIR}/undo_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/store.cpp)
target_include_directories(bench_undo PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bench_undo PRIVATE tunewell_app tunewell_platform_doubles benchmark::benchmark)
# The sort floor makes ICU's keys itself, as the program does.
pkg_check_modules(BENCH_ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
target_link_libraries(bench_undo PRIVATE PkgConfig::BENCH_ICU)
