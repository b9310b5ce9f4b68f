# Relink Missing Files without a window: the name matcher (names, trailing
# folders, ties), the walk it rides on over small real trees, and how the
# playlist's entries are found missing and rewritten.
tunewell_gtest(unit_relink SOURCES ${CMAKE_CURRENT_LIST_DIR}/relink_test.cpp
  LIBS tunewell_playlist tunewell_finder LABELS unit)
