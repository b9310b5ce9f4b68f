# The playlist file reader and writer. `make fuzz` runs it for a minute; the
# short CTest run below keeps `make test` honest about it.
tunewell_fuzzer(fuzz_m3u ${CMAKE_CURRENT_LIST_DIR}/fuzz_m3u.cpp tunewell_playlist)
tunewell_fuzz_short_run(fuzz_m3u)
