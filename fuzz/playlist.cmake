# The playlist file reader and writer. `make fuzz` runs it for a minute; the
# short CTest run below keeps `make test` honest about it.
add_executable(fuzz_m3u ${CMAKE_CURRENT_LIST_DIR}/fuzz_m3u.cpp)
target_compile_options(fuzz_m3u PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_m3u PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_m3u PRIVATE tunewell_playlist)

if(TUNEWELL_TESTS)
  # New inputs go to a scratch folder in the build tree; the committed seeds
  # are only read.
  set(fuzz_m3u_scratch ${CMAKE_CURRENT_BINARY_DIR}/corpus/fuzz_m3u)
  file(MAKE_DIRECTORY ${fuzz_m3u_scratch})
  add_test(NAME fuzz_m3u_short
    COMMAND fuzz_m3u -max_total_time=5 ${fuzz_m3u_scratch} ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_m3u)
  set_tests_properties(fuzz_m3u_short PROPERTIES LABELS fuzz TIMEOUT 60)
endif()
