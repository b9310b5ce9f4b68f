# Copy Playlist and Files onto a FAT file system mounted through FUSE: names
# FAT refuses, read back after mounting the card again. Skipped (77) where
# FUSE, fusefat or mkfs.vfat are missing.
add_executable(copy_host ${CMAKE_CURRENT_LIST_DIR}/copy_host.cpp)
target_link_libraries(copy_host PRIVATE tunewell_app)
tunewell_desktop_test(NAME desktop_copy_to_fat
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/copy_fat_desktop.sh $<TARGET_FILE:copy_host>
  TIMEOUT 150)
set_tests_properties(desktop_copy_to_fat PROPERTIES SKIP_RETURN_CODE 77)
