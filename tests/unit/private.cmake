# The program's own folders and files: 0700 and 0600 whatever the umask.
tunewell_gtest(unit_private_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/private_files_test.cpp LIBS tunewell_app LABELS unit)
tunewell_gtest_as_nobody(unit_private_files PrivateFiles.TheCopyOfASavedOverFileLiesInAPrivateCacheFolder)
