# The tag reader over any bytes, by extension and by content. Inputs reach past
# the 64 KiB budget the harness gives each read; the seeds are short MP3s with
# each kind of tag lame writes.
tunewell_fuzzer(fuzz_tags ${CMAKE_CURRENT_LIST_DIR}/fuzz_tags.cpp MAX_LEN 80000 LIBS tunewell_tags)
tunewell_fuzz_short_run(fuzz_tags)
