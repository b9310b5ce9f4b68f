# Desktop tests: the built program on a real X server (Xvfb) with a window
# manager (fluxbox) and a notification area (trayer), driven with xdotool.
#
#   tunewell_desktop_test(NAME <name>
#                         COMMAND <program> [args...]
#                         [TIMEOUT <seconds>]          # default 120
#                         [LABELS <label>...]          # "desktop" is always set
#                         [ENVIRONMENT <VAR=value>...]
#                         [WORKING_DIRECTORY <dir>])
#
# adds a CTest test that needs the "desktop" fixture (the session is started
# before the first desktop test and stopped after the last) and holds the
# "desktop" resource lock, so desktop tests run one at a time even under
# ctest -j. COMMAND may use generator expressions ($<TARGET_FILE:tunewell>).
# It runs through scripts/desktop-run, so it sees:
#   DISPLAY                  the session's display
#   XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR
#                            fresh and private to this one test (the option
#                            store starts empty: $XDG_CONFIG_HOME/Tunewell/Tunewell.conf)
#   TUNEWELL_TEST_DIR        an empty scratch folder of the test's own
#   TUNEWELL_DESKTOP_STATE   the session's state folder
#   QT_QPA_PLATFORM=xcb, ASAN_OPTIONS=detect_leaks=0
# Anything the command leaves running is ended when it returns. Helpers for
# shell tests (waiting for windows, the tray's icons, clicking) are in
# tests/desktop/desktop-lib.sh (its path is in $TUNEWELL_DESKTOP_LIB).
# Fragments are included in name order; one whose name sorts before
# "desktop.cmake" starts with include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake).
include_guard(GLOBAL)

set(TUNEWELL_DESKTOP_STATE ${CMAKE_BINARY_DIR}/desktop-session)
set(TUNEWELL_DESKTOP_RUN ${PROJECT_SOURCE_DIR}/scripts/desktop-run)
set(TUNEWELL_DESKTOP_LIB ${CMAKE_CURRENT_LIST_DIR}/desktop-lib.sh)

# Tells desktop-session exactly when trayer owns the tray selection.
find_package(X11 REQUIRED)
add_executable(selection_owner ${CMAKE_CURRENT_LIST_DIR}/selection_owner.cpp)
target_link_libraries(selection_owner PRIVATE X11::X11)

add_test(NAME desktop_session_start
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-session start ${TUNEWELL_DESKTOP_STATE})
add_test(NAME desktop_session_stop
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-session stop ${TUNEWELL_DESKTOP_STATE})
set_tests_properties(desktop_session_start PROPERTIES
  FIXTURES_SETUP desktop LABELS desktop TIMEOUT 60
  ENVIRONMENT "TUNEWELL_SELECTION_OWNER=$<TARGET_FILE:selection_owner>")
set_tests_properties(desktop_session_stop PROPERTIES
  FIXTURES_CLEANUP desktop LABELS desktop TIMEOUT 60)

function(tunewell_desktop_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;WORKING_DIRECTORY" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_NAME OR NOT T_COMMAND)
    message(FATAL_ERROR "tunewell_desktop_test needs NAME and COMMAND")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME}
    COMMAND ${TUNEWELL_DESKTOP_RUN} ${TUNEWELL_DESKTOP_STATE} ${T_COMMAND}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${T_NAME} PROPERTIES
    FIXTURES_REQUIRED desktop
    RESOURCE_LOCK desktop
    LABELS "desktop;${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TUNEWELL_DESKTOP_LIB=${TUNEWELL_DESKTOP_LIB};${T_ENVIRONMENT}")
endfunction()
