# The keystroke notation: whatever the text, the parser either rejects it with
# nothing to send, or gives presses and releases that pair up and nest.
tunewell_fuzzer(fuzz_keynotation ${CMAKE_CURRENT_LIST_DIR}/keynotation_fuzz.cpp tunewell_platform)
