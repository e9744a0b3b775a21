# Installing and packaging. On Linux the program, its manual page, the
# README and the demo lists are laid out by GNUInstallDirs, and packed as
# a .tar.gz and a .deb; on Windows they go into one folder, zipped, that a
# learner unzips and runs as it is.
file(GLOB ZELTA_DEMO_LISTS ${PROJECT_SOURCE_DIR}/demo/zelta_list*.txt)

if(WIN32)
  install(TARGETS zelta RUNTIME DESTINATION .)
  install(FILES ${ZELTA_DEMO_LISTS} ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS zelta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${ZELTA_DEMO_LISTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/zelta)

  # The manual page carries the version, and is compressed as Debian has
  # manual pages.
  configure_file(${PROJECT_SOURCE_DIR}/doc/zelta.1.in zelta.1 @ONLY)
  add_custom_command(OUTPUT zelta.1.gz COMMAND gzip -9nkf zelta.1 DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/zelta.1
                     COMMENT "Compressing the manual page")
  add_custom_target(manual ALL DEPENDS zelta.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zelta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_PACKAGE_NAME zelta)
set(CPACK_PACKAGE_VENDOR "zelta maintainers")
set(CPACK_PACKAGE_CONTACT "zelta maintainers <maintainers@zelta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary drill over eight word lists, with a Japanese menu")
set(CPACK_PACKAGE_DESCRIPTION "zelta is a self-marking vocabulary drill for Japanese learners of English.
It keeps eight word lists as text files in the working directory, shows them,
tests the learner over them, writing every answer into the list at once, and
reports what share of the words are remembered. Its text is in code page 932.")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The program is linked statically and needs no other package; these show
# its text on a UTF-8 terminal.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "luit, xfonts-encodings")
include(CPack)
