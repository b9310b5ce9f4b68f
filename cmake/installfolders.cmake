# Run by the install before it puts any file in place (install(CODE) in the
# top CMakeLists.txt): writes TUNEWELL_FOLDER_RECORD, the folders under the
# prefix that this install makes, for uninstall to remove once they are empty.
# Folders that a former install of this build made and that are still there
# stay on the record, so installing twice forgets nothing. Paths are written
# without DESTDIR, as install_manifest.txt is.
set(made)
if(EXISTS "${TUNEWELL_FOLDER_RECORD}")
  file(STRINGS "${TUNEWELL_FOLDER_RECORD}" before)
  foreach(folder IN LISTS before)
    if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()
foreach(dir IN LISTS TUNEWELL_INSTALL_DIRS)
  if(IS_ABSOLUTE "${dir}")
    set(folder "${dir}")
  else()
    set(folder "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  # The folder and each one above it that is not there yet (the prefix and
  # the folders above it too, when the install makes them).
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
    if(folder STREQUAL "/" OR folder STREQUAL "")
      break()
    endif()
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${TUNEWELL_FOLDER_RECORD}" "${lines}\n")
