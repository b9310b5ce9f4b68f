# Start-up over arbitrary option store files: the main window and the
# configuration window, offscreen, with every service that waits for a person
# or starts a process replaced by its recording double.
#
# Inputs reach past the 4,096-byte entry limit and up to the 32,767 characters
# a line edit holds, but not past them: the shortest way to store a key's
# value is 22 bytes ("[Mp3 Player]\nLocation="), so 32,789 bytes hold a value
# of at most 32,767 characters. A longer Location or m3u_to_play is cut by its
# line edit and Apply then stores the cut text; that is a known fault of the
# configuration window, and once the line edits hold any length MAX_LEN can
# go past it. The generated seeds store both at exactly 32,767 characters.
tunewell_fuzzer(fuzz_startup ${CMAKE_CURRENT_LIST_DIR}/fuzz_startup.cpp MAX_LEN 32789
  LIBS tunewell_app tunewell_platform_doubles)
foreach(key Location m3u_to_play)
  tunewell_fuzz_seed(fuzz_startup ${key}-32767
    "printf '[Mp3%%20Player]\\n${key}=/'; head -c 32766 /dev/zero | tr '\\0' a; printf '\\nLeftclick=1\\nautoplay=0\\nStartup=0\\nStartupsys=0\\nstarthide=0\\n'")
endforeach()
tunewell_fuzz_short_run(fuzz_startup)
