# The command line and the one-instance channel: parser tables, the private
# folder checks, and a real hand-over between two instances in one process.
# Qt's own local socket serves as a foreign peer here; the program links no Qt Network.
find_package(Qt6 REQUIRED COMPONENTS Network)
tunewell_gtest(unit_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance_test.cpp
  LIBS tunewell_app Qt6::Network LABELS unit)
# --help and --version print and succeed where there is no display at all.
add_test(NAME tunewell_help_and_version_without_display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/command_line_test.sh $<TARGET_FILE:tunewell>)
set_tests_properties(tunewell_help_and_version_without_display PROPERTIES
  LABELS unit ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
