# The single-instance request parser: what a later start sends, or anything
# else a local peer might write to the socket.
add_executable(fuzz_instance ${CMAKE_CURRENT_LIST_DIR}/instance_fuzz.cpp)
target_compile_options(fuzz_instance PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_instance PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_instance PRIVATE tunewell_app)

if(TUNEWELL_TESTS)
  set(fuzz_instance_scratch ${CMAKE_CURRENT_BINARY_DIR}/corpus/fuzz_instance)
  file(MAKE_DIRECTORY ${fuzz_instance_scratch})
  add_test(NAME fuzz_instance_short
    COMMAND fuzz_instance -max_total_time=5 ${fuzz_instance_scratch} ${CMAKE_CURRENT_LIST_DIR}/corpus/fuzz_instance)
  set_tests_properties(fuzz_instance_short PROPERTIES LABELS fuzz TIMEOUT 60)
endif()
