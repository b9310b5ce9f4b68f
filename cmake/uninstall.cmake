# Removes the files an install put in place, as install_manifest.txt lists
# them, then the folders the install made (install_folders.txt, written by
# installfolders.cmake) and the documentation folder, each when it is left
# empty. The lists leave out DESTDIR, so a staged install is removed with the
# same DESTDIR set.
# Run as: cmake -DMANIFEST=<file> [-DFOLDERS=<file>] [-DDOCDIR=<relative folder>] -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (was this build folder installed?)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(listed IN LISTS files)
  set(file "$ENV{DESTDIR}${listed}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
# Only the folder that is ours alone; shared ones (bin, share/man/man1, the
# icon theme) stay even when empty.
if(DOCDIR)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    string(LENGTH "${DOCDIR}" length)
    string(LENGTH "${folder}" folder_length)
    if(folder_length GREATER_EQUAL length)
      math(EXPR start "${folder_length} - ${length}")
      string(SUBSTRING "${folder}" ${start} -1 tail)
      file(GLOB left "${folder}/*")
      if(tail STREQUAL DOCDIR AND NOT left)
        message(STATUS "Removing ${folder}")
        file(REMOVE_RECURSE "${folder}")
      endif()
    endif()
  endforeach()
endif()

# The folders the install made, the deepest first, so that a folder emptied
# by removing the one inside it goes too. One that holds anything else stays.
if(FOLDERS AND EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" made)
  list(SORT made ORDER DESCENDING)
  foreach(listed IN LISTS made)
    set(folder "$ENV{DESTDIR}${listed}")
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      if(NOT left)
        message(STATUS "Removing ${folder}")
        file(REMOVE_RECURSE "${folder}") # empty, as just seen
      endif()
    endif()
  endforeach()
endif()
