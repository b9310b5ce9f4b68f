# The playlist file reader and writer. `make fuzz` runs it for a minute; the
# short CTest run below keeps `make test` honest about it. Inputs reach past a
# full playlist of 32,767 lines and past a line of 4,096 bytes; the generated
# seeds sit at those limits and one past them.
tunewell_fuzzer(fuzz_m3u ${CMAKE_CURRENT_LIST_DIR}/fuzz_m3u.cpp MAX_LEN 70000 LIBS tunewell_playlist)
foreach(lines 32767 32768)
  tunewell_fuzz_seed(fuzz_m3u lines-${lines} "yes a | head -n ${lines}")
endforeach()
foreach(bytes 4096 4097)
  tunewell_fuzz_seed(fuzz_m3u line-${bytes} "head -c ${bytes} /dev/zero | tr '\\0' /; printf '\\r\\n'")
endforeach()
tunewell_fuzz_short_run(fuzz_m3u)
