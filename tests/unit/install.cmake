# cmake --install puts the program, its desktop entry, icon and README in the
# usual places, once with --prefix and once with DESTDIR.
foreach(mode prefix destdir)
  add_test(NAME install.${mode}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${mode} ${CMAKE_BINARY_DIR}
            ${CMAKE_INSTALL_PREFIX} $<TARGET_FILE:tunewell>)
  set_tests_properties(install.${mode} PROPERTIES LABELS "unit;install" TIMEOUT 120)
endforeach()
