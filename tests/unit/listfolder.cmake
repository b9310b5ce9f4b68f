# The list's folder: resolving an entry, the path rewrites, and real playlist
# shapes read through the loader.
tunewell_gtest(unit_listfolder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/listfolder_test.cpp ${CMAKE_CURRENT_LIST_DIR}/playlist_shapes_test.cpp
  LIBS tunewell_playlist LABELS unit)
