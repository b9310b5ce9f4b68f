# Restore after Exit and after SIGKILL, through the real window.
foreach(ending exit kill)
  tunewell_desktop_test(NAME desktop_keep_after_${ending}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/keep_desktop.sh $<TARGET_FILE:tunewell> ${ending}
    TIMEOUT 150)
endforeach()
