# Start-up over arbitrary option store files: the main window and the
# configuration window, offscreen, with every service that waits for a person
# or starts a process replaced by its recording double.
tunewell_fuzzer(fuzz_startup ${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.cpp tunewell_app tunewell_platform_doubles)
tunewell_fuzz_short_run(fuzz_startup -dict=${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.dict)
