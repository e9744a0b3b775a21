# Installing and packaging. On Linux the program, its manual page, the
# README and the demo lists are laid out by GNUInstallDirs, and packed as
# a .tar.gz and a .deb; on Windows they go into one folder, zipped, that a
# learner unzips and runs as it is.
file(GLOB ZELTA_DEMO_LISTS ${PROJECT_SOURCE_DIR}/demo/zelta_list*.txt)

if(WIN32)
  install(TARGETS zelta zelta-list RUNTIME DESTINATION .)
  install(FILES ${ZELTA_DEMO_LISTS} ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS zelta zelta-list RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${ZELTA_DEMO_LISTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/zelta)

  # The manual pages carry the version, and are compressed as Debian has
  # manual pages.
  foreach(page zelta zelta-list)
    configure_file(${PROJECT_SOURCE_DIR}/doc/${page}.1.in ${page}.1 @ONLY)
    add_custom_command(OUTPUT ${page}.1.gz COMMAND gzip -9nkf ${page}.1 DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.1
                       COMMENT "Compressing the manual page of ${page}")
    list(APPEND ZELTA_MANUAL_PAGES ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
  endforeach()
  add_custom_target(manual ALL DEPENDS ${ZELTA_MANUAL_PAGES})
  install(FILES ${ZELTA_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  # The .tar.gz holds bin/, share/ and nothing above them, to be unpacked
  # into a prefix as it is.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

set(CPACK_PACKAGE_NAME zelta)
set(CPACK_PACKAGE_VENDOR "zelta maintainers")
set(CPACK_PACKAGE_CONTACT "zelta maintainers <maintainers@zelta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary drill over eight word lists, with a Japanese menu")
set(CPACK_PACKAGE_DESCRIPTION "zelta is a self-marking vocabulary drill for Japanese learners of English.
It keeps eight word lists as text files in the working directory, shows them,
tests the learner over them, writing every answer into the list at once, and
reports what share of the words are remembered. Its text is in code page 932.
zelta-list makes the lists from UTF-8 text, exports, checks and resets them.")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# zelta is linked statically; zelta-list needs the C library alone, whose
# converters it uses (its drill command among them, which shows the drill's
# text on a UTF-8 terminal), and dpkg-shlibdeps finds which version.
find_program(ZELTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZELTA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()
include(CPack)
