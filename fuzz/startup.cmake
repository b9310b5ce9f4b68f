# Start-up over arbitrary option store files: the main window and the
# configuration window, offscreen, with every service that waits for a person
# or starts a process replaced by its recording double.
#
# Inputs reach past the 4,096-byte entry limit and past the 32,767 characters
# a line edit holds by default, which the configuration window lifts for its
# stored paths. The generated seeds store both paths one character past it.
tunewell_fuzzer(fuzz_startup ${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.cpp MAX_LEN 70000
  LIBS tunewell_app tunewell_platform_doubles)
foreach(key Location m3u_to_play)
  tunewell_fuzz_seed(fuzz_startup ${key}-32768
    "printf '[Mp3%%20Player]\\n${key}=/'; head -c 32767 /dev/zero | tr '\\0' a; printf '\\nLeftclick=1\\nautoplay=0\\nStartup=0\\nStartupsys=0\\nstarthide=0\\n'")
endforeach()
tunewell_fuzz_short_run(fuzz_startup)
