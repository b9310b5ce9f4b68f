# The single-instance request parser: what a later start sends, or anything
# else a local peer might write to the socket.
tunewell_fuzzer(fuzz_instance ${CMAKE_CURRENT_LIST_DIR}/instance_fuzz.cpp tunewell_app)
tunewell_fuzz_short_run(fuzz_instance)
