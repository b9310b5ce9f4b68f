# Start-up's look for the session bus, and what the player inherits of it.
tunewell_gtest(unit_sessionbus SOURCES ${CMAKE_CURRENT_LIST_DIR}/sessionbus_test.cpp
  LIBS tunewell_platform LABELS unit)
