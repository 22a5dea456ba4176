# The packages, made by CPack from the release build with the `package`
# target: a .tar.gz and a .deb on Linux, a .tar.gz on the other Unixes, a
# .zip on Windows. Each package takes its own components (see
# pacchetti_cpack.cmake), since each place has its own customs.

if(WIN32)
  # At the top of the .zip, beside texts with Windows' line ends, named so
  # that a double click opens them.
  configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS contatti RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
    DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
else()
  configure_file(doc/contatti.1.in contatti.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/contatti.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documenti)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documenti)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Debian's customs: the manual compressed without a time stamp, the
  # licence as the package's copyright file, a changelog, and the checker
  # told of our static link.
  find_program(GZIP gzip REQUIRED)
  configure_file(pacchetti/changelog.in changelog @ONLY)
  add_custom_command(OUTPUT contatti.1.gz changelog.gz
    COMMAND ${GZIP} -9nkf contatti.1 changelog
    DEPENDS ${PROJECT_BINARY_DIR}/contatti.1 ${PROJECT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  add_custom_target(per_debian ALL DEPENDS contatti.1.gz changelog.gz)
  set(doc_debian share/doc/contatti)
  install(FILES ${PROJECT_BINARY_DIR}/contatti.1.gz
    DESTINATION share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES README.md ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${doc_debian} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES LICENSE RENAME copyright
    DESTINATION ${doc_debian} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES pacchetti/lintian-overrides RENAME contatti
    DESTINATION share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME contatti)
set(CPACK_PACKAGE_VENDOR "the contatti authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact record declared with typedef, filled from the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "A small teaching program, with Italian texts, that shows a contact record\n\
declared with typedef being filled from the keyboard: one contact, a pause,\n\
then an array of five contacts filled inside a function of its own.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
string(TOLOWER "${CMAKE_SYSTEM_NAME}" sistema)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${sistema}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/pacchetti_cpack.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR TGZ DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONTATTI_MANUTENTORE}")
# statically linked: it needs nothing installed beside it
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
