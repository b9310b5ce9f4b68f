# The rewrite in place over a file in a folder that takes no new file: a
# process killed at each of its steps, and the next start that finishes it.
add_executable(save_killer ${CMAKE_CURRENT_LIST_DIR}/../support/save_killer.cpp)
target_link_libraries(save_killer PRIVATE tunewell_platform)
tunewell_gtest(unit_inplace SOURCES ${CMAKE_CURRENT_LIST_DIR}/inplace_test.cpp
  LIBS tunewell_platform LABELS unit)
target_compile_definitions(unit_inplace PRIVATE TUNEWELL_SAVE_KILLER="$<TARGET_FILE:save_killer>")
add_dependencies(unit_inplace save_killer)
