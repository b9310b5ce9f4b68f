# Start-up over arbitrary option store files: the main window and the
# configuration window, offscreen, with every service that waits for a person
# or starts a process replaced by its recording double.
add_executable(fuzz_startup ${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.cpp)
target_compile_options(fuzz_startup PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_startup PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_startup PRIVATE tunewell_app tunewell_platform_doubles)

if(TUNEWELL_TESTS)
  set(fuzz_startup_scratch ${CMAKE_CURRENT_BINARY_DIR}/corpus/fuzz_startup)
  file(MAKE_DIRECTORY ${fuzz_startup_scratch})
  add_test(NAME fuzz_startup_short
    COMMAND fuzz_startup -max_total_time=5 -dict=${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.dict
            ${fuzz_startup_scratch} ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_startup)
  set_tests_properties(fuzz_startup_short PROPERTIES LABELS fuzz TIMEOUT 60)
endif()
