# The keystroke notation: whatever the text, the parser either rejects it with
# nothing to send, or gives presses and releases that pair up and nest.
add_executable(fuzz_keynotation ${CMAKE_CURRENT_LIST_DIR}/keynotation_fuzz.cpp)
target_compile_options(fuzz_keynotation PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_keynotation PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_keynotation PRIVATE tunewell_platform)
