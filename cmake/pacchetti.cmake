# The packages, made from the release build with the `pacchetti` target: a
# .tar.gz (CPack) and a .deb (dpkg-deb, see deb.cmake) on Linux, a .tar.gz
# on the other Unixes, a .zip (CPack) on Windows. Each package takes its own
# components (see pacchetti_cpack.cmake), since each place has its own
# customs. Two builds of the same sources give the same packages, byte for
# byte.

# A text as a field's continuation lines in a Debian control-style file: each
# line indented by a space, an empty one written " .".
function(come_continuazione testo variabile)
  string(REGEX REPLACE "\n+$" "" testo "${testo}")
  string(REPLACE "\n" "\n " testo " ${testo}")
  foreach(volta 1 2) # twice: one pass misses every other of consecutive empty lines
    string(REGEX REPLACE "\n [ \t]*(\n|$)" "\n .\\1" testo "${testo}")
  endforeach()
  set(${variabile} "${testo}" PARENT_SCOPE)
endfunction()

include(cmake/avvisi.cmake)
if(avvisi_mancano)
  message(NOTICE "The packages cannot be made here: ${avvisi_mancano}")
endif()
# The lesson, in every package: the files of src/, all that a student reads
# and builds (the Code::Blocks project contatti.cbp among them), and none of
# what Code::Blocks leaves beside them when it builds there.
file(GLOB lezione CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/src/*.cbp)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit)
# the year and the authors, as the licence names them
if(NOT mit MATCHES "\nCopyright [(]c[)] ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR NAME'")
endif()
set(avviso_programma "${CMAKE_MATCH_1}")
# What the libraries linked in are; the notices are written from their files
# when configuring, so a change to one configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(librerie_dentro "")
foreach(i IN LISTS avvisi)
  list(APPEND librerie_dentro "${dentro_${i}}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${avviso_${i}})
endforeach()

if(WIN32)
  # At the top of the .zip, beside texts with Windows' line ends, named so
  # that a double click opens them: the guide and the exercises as plain
  # text for Notepad.
  include(cmake/testo_semplice.cmake)
  foreach(guida LEGGIMI ESERCIZI)
    testo_semplice(${PROJECT_SOURCE_DIR}/${guida}.md ${PROJECT_BINARY_DIR}/${guida}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${guida}.md)
  endforeach()
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  # what a double click starts: the program, then a key before the window
  # closes on its last screen (cmd wants CR LF)
  configure_file(pacchetti/avvia.cmd avvia.cmd @ONLY NEWLINE_STYLE CRLF)
  if(CMAKE_STRIP AND NOT MSVC)
    # The .exe without its symbols. strip stamps a PE file with the time in
    # SOURCE_DATE_EPOCH, or the clock's: 0 leaves it with none, as linked.
    set(spoglio ${PROJECT_BINARY_DIR}/spoglio/contatti.exe)
    add_custom_command(OUTPUT ${spoglio}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/spoglio
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
        ${CMAKE_STRIP} -o ${spoglio} $<TARGET_FILE:contatti>
      DEPENDS $<TARGET_FILE:contatti>
      VERBATIM)
    add_custom_target(exe_spoglio ALL DEPENDS ${spoglio})
    add_dependencies(exe_spoglio contatti)
    install(PROGRAMS ${spoglio} DESTINATION . COMPONENT zip
      EXCLUDE_FROM_ALL)
  else()
    install(TARGETS contatti RUNTIME DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/LEGGIMI.txt ${PROJECT_BINARY_DIR}/ESERCIZI.txt
    ${PROJECT_BINARY_DIR}/LICENSE.txt
    ${PROJECT_BINARY_DIR}/avvia.cmd DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  install(FILES ${lezione} DESTINATION sorgenti COMPONENT zip EXCLUDE_FROM_ALL)
  if(librerie_dentro)
    list(JOIN librerie_dentro "; " dentro)
    set(testo "contatti.exe is the program contatti, under the MIT licence (LICENSE.txt).\n\
It is linked statically: besides its own code it holds what it needs of\n\
${dentro}.\n\
Their sources are those of the Debian source packages\n\
${built_using}.\n\
What follows is the notice of each, word for word as its Debian package has it.\n")
    foreach(i IN LISTS avvisi)
      file(READ ${avviso_${i}} avviso)
      string(APPEND testo "\n\n==== ${dentro_${i}} ====\n\n${avviso}")
    endforeach()
    # Windows' line ends, as for the other texts; the notices hold no @NAME@
    # to replace, and .ci/zip.sh holds them word for word to their sources
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/NOTICE.txt CONTENT "${testo}" @ONLY
      NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/NOTICE.txt DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)
  endif()
else()
  # The manual page in English, and in Italian where man looks for an
  # Italian locale's; both take the release and the guide's place from here.
  configure_file(doc/contatti.1.in contatti.1 @ONLY)
  configure_file(doc/contatti.it.1.in it/contatti.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/contatti.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documenti)
  install(FILES ${PROJECT_BINARY_DIR}/it/contatti.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1 COMPONENT documenti)
  install(FILES README.md LEGGIMI.md ESERCIZI.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT documenti)
  install(FILES ${lezione} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT documenti)

  # What the program is under, in Debian's machine-readable form: its own
  # sources under the MIT licence (Expat, as the format names it); the
  # program as a whole also under the notices of the libraries linked into
  # it, one licence paragraph for each name, each notice in it word for word.
  come_continuazione("${mit}" testo_mit)
  set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\
Upstream-Name: contatti\n")
  set(nomi "")
  foreach(i IN LISTS avvisi)
    if(NOT licenza_${i} IN_LIST nomi)
      list(APPEND nomi "${licenza_${i}}")
    endif()
  endforeach()
  if(librerie_dentro)
    list(JOIN librerie_dentro ", " dentro)
    set(licenze "Expat")
    foreach(nome IN LISTS nomi)
      string(APPEND licenze " and ${nome}")
    endforeach()
    string(APPEND copyright "License: ${licenze}\n\
Comment: The program is linked statically. Besides its own code it holds\n\
 what it needs of these libraries, under the licences below, where each\n\
 library's notice is given word for word as its Debian package has it:\n\
 ${dentro}.\n\
 Their sources are those of the Debian source packages named in the\n\
 Built-Using field: ${built_using}.\n\
 This package's own sources let the program be linked again with other\n\
 versions of them.\n")
  endif()
  string(APPEND copyright "\nFiles: *\nCopyright: ${avviso_programma}\nLicense: Expat\n")
  string(APPEND copyright "\nLicense: Expat\n${testo_mit}\n")
  foreach(nome IN LISTS nomi)
    set(testi "")
    set(di "")
    foreach(i IN LISTS avvisi)
      if(licenza_${i} STREQUAL nome)
        file(READ ${avviso_${i}} avviso)
        string(REGEX REPLACE "\n+$" "" avviso "${avviso}")
        if(testi)
          string(APPEND testi "\n\n")
        endif()
        string(APPEND testi "${avviso}")
        list(APPEND di "${dentro_${i}}")
      endif()
    endforeach()
    come_continuazione("${testi}" testi)
    list(LENGTH di quanti)
    list(JOIN di ", then of " di)
    if(quanti EQUAL 1)
      set(come "the package's copyright file, word for word")
    else()
      set(come "each package's copyright file, word for word, one after the other")
    endif()
    string(APPEND copyright "\nLicense: ${nome}\n${testi}\n\
Comment: The notice of ${di}: ${come}.\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/copyright "${copyright}")
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documenti)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Debian's customs: the manual compressed without a time stamp, the
  # notice as the package's copyright file, a changelog, and the checker
  # told of our static link.
  find_program(GZIP gzip REQUIRED)
  configure_file(${CONTATTI_CHANGELOG} changelog COPYONLY) # every entry
  add_custom_command(OUTPUT contatti.1.gz it/contatti.1.gz changelog.gz
    COMMAND ${GZIP} -9nkf contatti.1 it/contatti.1 changelog
    DEPENDS ${PROJECT_BINARY_DIR}/contatti.1 ${PROJECT_BINARY_DIR}/it/contatti.1
      ${PROJECT_BINARY_DIR}/changelog
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  add_custom_target(per_debian ALL DEPENDS contatti.1.gz it/contatti.1.gz changelog.gz)
  set(doc_debian share/doc/contatti)
  install(FILES ${PROJECT_BINARY_DIR}/contatti.1.gz
    DESTINATION share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/it/contatti.1.gz
    DESTINATION share/man/it/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES README.md LEGGIMI.md ESERCIZI.md ${PROJECT_BINARY_DIR}/changelog.gz
    ${PROJECT_BINARY_DIR}/copyright
    DESTINATION ${doc_debian} COMPONENT debian EXCLUDE_FROM_ALL)
  # where Debian puts a package's examples
  install(FILES ${lezione} DESTINATION ${doc_debian}/examples COMPONENT debian EXCLUDE_FROM_ALL)
  if(CONTATTI_STATIC)
    # what lintian says of a static program depends on how it is static
    if("-static-pie" IN_LIST collegamento_statico)
      set(statico_etichetta shared-library-lacks-prerequisites)
      set(statico_perche "Lintian takes a position-independent\n# executable with nothing to load for a shared library without prerequisites.")
    else()
      set(statico_etichetta statically-linked-binary)
      set(statico_perche "Here no static PIE can be made, so it is\n# a plain static program, which lintian flags as such.")
    endif()
    configure_file(pacchetti/lintian-overrides.in lintian-overrides @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides RENAME contatti
      DESTINATION share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
  endif()
endif()

set(CPACK_PACKAGE_NAME contatti)
set(CPACK_PACKAGE_VENDOR "the contatti authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact record declared with typedef, filled from the keyboard")
set(CPACK_PACKAGE_DESCRIPTION
  "A small teaching program, with Italian texts, that shows a contact record\n\
declared with typedef being filled from the keyboard: one contact, a pause,\n\
then an array of five contacts filled inside a function of its own.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The processor the compiler builds for with the flags it is given (-m32,
# say), not the one that builds: in the GNU way (x86_64, aarch64), but armhf
# for 32-bit ARM with hardware floating point, as Debian and the Raspberry
# Pi call it. CMake's multiarch triplet follows the flags; where there is
# none (MinGW-w64, macOS), the system's processor.
set(macchina "${CMAKE_LIBRARY_ARCHITECTURE}")
string(REGEX REPLACE "-.*" "" cpu "${macchina}")
if(cpu STREQUAL "arm" AND (macchina MATCHES "hf$" OR CONTATTI_ARCHITETTURA STREQUAL "armhf"))
  set(processore armhf)
elseif(cpu)
  set(processore ${cpu})
else()
  set(processore ${CMAKE_SYSTEM_PROCESSOR})
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}" sistema)
# the release's version, or the work after it (see rilascio.cmake)
set(CPACK_PACKAGE_VERSION ${CONTATTI_PACCHETTO})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${CONTATTI_PACCHETTO}-${sistema}-${processore})
if(WIN32)
  # stripped above, without a time stamp: CPack's strip would write one
  set(CPACK_STRIP_FILES OFF)
else()
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/pacchetti_cpack.cmake)
set(CPACK_VERBATIM_VARIABLES ON) # the values below reach CPack as they are written here
# read there: no package without the notices of what is linked in
set(CPACK_CONTATTI_AVVISI_MANCANO "${avvisi_mancano}")
set(CPACK_CONTATTI_EPOCA ${CONTATTI_EPOCA})
set(CPACK_CONTATTI_CMAKE ${PROJECT_SOURCE_DIR}/cmake)
# directories as a packager's umask would make them, whatever the builder's
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The .deb is built by dpkg-deb (see deb.cmake), which a machine with dpkg has.
find_program(DPKG_DEB dpkg-deb)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(con_deb OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND DPKG_DEB)
  set(con_deb ON)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(NOTICE "No .deb without dpkg-deb (Debian: dpkg): the packages are the .tar.gz alone.")
endif()

# The architecture the compiler builds for (above), not the one dpkg runs
# on: dpkg-architecture names it from the compiler's GNU triplet, unless a
# cross preset names it (CONTATTI_ARCHITETTURA). The control file is
# dpkg-gencontrol's (see deb.cmake).
set(architettura "")
if(con_deb)
  find_program(DPKG_ARCHITECTURE dpkg-architecture)
  find_program(DPKG_GENCONTROL dpkg-gencontrol)
  if(DPKG_ARCHITECTURE AND DPKG_GENCONTROL AND CONTATTI_ARCHITETTURA)
    set(architettura ${CONTATTI_ARCHITETTURA}) # a cross preset's, see linux-incrociata.cmake
  elseif(DPKG_ARCHITECTURE AND DPKG_GENCONTROL)
    execute_process(COMMAND ${DPKG_ARCHITECTURE} -t${macchina} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE architettura OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT architettura)
    message(NOTICE "No .deb without Debian's name for ${macchina}, which dpkg-architecture "
      "gives, and dpkg-gencontrol (Debian: dpkg-dev): the packages are the .tar.gz alone.")
    set(con_deb OFF)
  endif()
endif()
# Who makes the .deb names its maintainer as Debian's own tools read it, at
# each configure: DEBFULLNAME and DEBEMAIL (which may hold "Name <address>"
# itself); a placeholder for what neither gives.
set(manutentore "${CONTATTI_MANUTENTORE}")
if(NOT manutentore)
  set(nome "$ENV{DEBFULLNAME}")
  set(indirizzo "$ENV{DEBEMAIL}")
  if(indirizzo MATCHES "^(.*[^ ]) *<(.*)>$")
    set(indirizzo "${CMAKE_MATCH_2}")
    if(NOT nome)
      set(nome "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT nome)
    set(nome "the contatti authors")
  endif()
  if(NOT indirizzo)
    set(indirizzo "contatti@example.org")
  endif()
  set(manutentore "${nome} <${indirizzo}>")
endif()
set(dpkg_shlibdeps "")
if(con_deb)
  # The sources' control file, as dpkg-gencontrol reads it: statically
  # linked, nothing to depend on, and what is linked in named, as Debian
  # does, by Built-Using; linked dynamically, Depends as dpkg-shlibdeps
  # finds them.
  come_continuazione("${CPACK_PACKAGE_DESCRIPTION}" descrizione)
  string(CONCAT controllo "Source: contatti\nMaintainer: ${manutentore}\nSection: education\n"
    "Priority: optional\n\nPackage: contatti\nArchitecture: ${architettura}\n"
    "Description: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${descrizione}\n")
  if(CONTATTI_STATIC AND built_using)
    string(APPEND controllo "Built-Using: ${built_using}\n")
  elseif(NOT CONTATTI_STATIC)
    string(APPEND controllo "Depends: \${shlibs:Depends}\n")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/controllo "${controllo}")
  if(NOT CONTATTI_STATIC)
    find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT DPKG_SHLIBDEPS)
      message(NOTICE "No .deb of a program linked dynamically without dpkg-shlibdeps (Debian: "
        "dpkg-dev), which finds what it depends on: the packages are the .tar.gz alone.")
      set(con_deb OFF)
    endif()
    set(dpkg_shlibdeps ${DPKG_SHLIBDEPS})
  endif()
endif()

# CPack's install step builds the program and what the packages hold, as
# the `pacchetti` target asks, not the whole build (the tests): a teacher
# making the packages waits for nothing else. So an install builds nothing
# first: `cmake --install` never did.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)

# Makes the packages so that they come out the same wherever, whenever and
# by whomever they are made: the release date on every file (unless
# SOURCE_DATE_EPOCH says otherwise), UTC for the .zip's local times, and the
# permissions a 022 umask gives.
set(deb "")
if(con_deb)
  set(deb ${PROJECT_BINARY_DIR}/${PROJECT_NAME}_${CONTATTI_PACCHETTO}_${architettura}.deb)
endif()
add_custom_target(pacchetti
  COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DCONFIGURAZIONE=$<CONFIG>
    -DEPOCA=${CONTATTI_EPOCA} -DBINARI=${PROJECT_BINARY_DIR} -DDEB=${deb}
    -DVERSIONE=${CONTATTI_PACCHETTO} -DARCHITETTURA=${architettura} -DDPKG_DEB=${DPKG_DEB}
    -DDPKG_GENCONTROL=${DPKG_GENCONTROL} -DDPKG_SHLIBDEPS=${dpkg_shlibdeps}
    -P ${PROJECT_SOURCE_DIR}/cmake/impacchetta.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_dependencies(pacchetti contatti)
foreach(parte per_debian exe_spoglio)
  if(TARGET ${parte})
    add_dependencies(pacchetti ${parte})
  endif()
endforeach()

# The sources as released: git's files of the commit checked out, in a
# folder of their own to unpack into. Without git there is none to make.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(sorgenti ${PROJECT_NAME}-${CONTATTI_PACCHETTO}-Source)
  add_custom_target(sorgenti
    COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} archive --prefix=${sorgenti}/
      -o ${PROJECT_BINARY_DIR}/${sorgenti}.tar.gz HEAD
    VERBATIM)
endif()
