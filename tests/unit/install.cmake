# cmake --install puts the program, its desktop entry, icons, metainfo, manual
# page and README in the usual places, once with --prefix and once with
# DESTDIR, and the uninstall target takes them away again, the folders it made
# with them. Both runs write the build folder's install_manifest.txt, hence
# the lock. make: the Makefile's install and uninstall after a build by a
# plain user build nothing and leave no file in build/ that user cannot write.
foreach(mode prefix destdir make)
  add_test(NAME install.${mode}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${mode} ${CMAKE_BINARY_DIR}
            ${CMAKE_INSTALL_PREFIX} $<TARGET_FILE:tunewell>)
  set_tests_properties(install.${mode} PROPERTIES LABELS "unit;install" TIMEOUT 120
    RESOURCE_LOCK install_manifest)
endforeach()

# The translation template: the build's lupdate step runs and collects the
# marked texts.
if(TARGET tunewell_lupdate)
  add_test(NAME install.translation_template
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_translations_test.sh ${CMAKE_BINARY_DIR} ${TUNEWELL_TS_TEMPLATE})
  set_tests_properties(install.translation_template PROPERTIES LABELS "unit;install" TIMEOUT 120)
endif()

# Every message of ours is translated in each language, in the shape of its
# source, also after a lupdate over src/ as it is now: a text added without its
# translations fails here.
add_test(NAME install.translations_complete
  COMMAND ${CMAKE_COMMAND} -E env LUPDATE=$<TARGET_FILE:Qt6::lupdate>
          ${PROJECT_SOURCE_DIR}/scripts/update-translations --check)
set_tests_properties(install.translations_complete PROPERTIES LABELS "unit;install" TIMEOUT 120)
