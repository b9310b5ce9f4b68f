# Start-up over arbitrary option store files: the main window and the
# configuration window, offscreen, with every service that waits for a person
# or starts a process replaced by its recording double. Inputs reach past the
# 32,767 characters a line edit holds; the generated seeds store a Location
# and an m3u_to_play of that length and one longer.
tunewell_fuzzer(fuzz_startup ${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.cpp MAX_LEN 70000
  LIBS tunewell_app tunewell_platform_doubles)
foreach(chars 32767 32768)
  foreach(key Location m3u_to_play)
    tunewell_fuzz_seed(fuzz_startup ${key}-${chars}
      "printf '[Mp3%%20Player]\\n${key}=/'; head -c $((${chars} - 1)) /dev/zero | tr '\\0' a; printf '\\nLeftclick=1\\nautoplay=0\\nStartup=0\\nStartupsys=0\\nstarthide=0\\n'")
  endforeach()
endforeach()
tunewell_fuzz_short_run(fuzz_startup)
