# The keystroke notation: whatever the text, the parser either rejects it with
# nothing to send, or gives presses and releases that pair up and nest. Texts
# run past 4,096 bytes, and the seeds repeat keys up to the 1,000 allowed.
tunewell_fuzzer(fuzz_keynotation ${CMAKE_CURRENT_LIST_DIR}/keynotation_fuzz.cpp MAX_LEN 8192 LIBS tunewell_platform)
tunewell_fuzz_short_run(fuzz_keynotation)
