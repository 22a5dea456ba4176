# Runs CPack (cmake -P, from the `pacchetti` target) so that the packages
# come out the same wherever, whenever and by whomever they are made.
#   CPACK          the cpack program
#   CONFIGURAZIONE the configuration to package
#   EPOCA          the release date, in seconds since 1970
#   DEB            the .deb to make after, if any, from the build in BINARI,
#                  with what deb.cmake takes
include(${CMAKE_CURRENT_LIST_DIR}/data_dei_pacchetti.cmake)
data_dei_pacchetti(${EPOCA}) # the time stamp of every file in them
set(ENV{TZ} UTC0) # a .zip stores local times
if(NOT CONFIGURAZIONE)
  set(CONFIGURAZIONE Release) # a configure that named none builds the release
endif()
set(comando ${CPACK} -C ${CONFIGURAZIONE} --config CPackConfig.cmake)
set(con_umask "")
if(CMAKE_HOST_UNIX)
  # files and folders as a 022 umask makes them, the .deb's own members too
  set(con_umask sh -c "umask 022 && exec \"$@\"" sh)
  set(comando ${con_umask} ${comando})
  # the archives list each file as root's, whoever makes them: as anyone
  # else, under fakeroot, as Debian's own packages are made
  execute_process(COMMAND id -u OUTPUT_VARIABLE utente OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT utente STREQUAL "0")
    find_program(FAKEROOT fakeroot)
    if(NOT FAKEROOT)
      message(FATAL_ERROR "Made by a user other than root, the packages need fakeroot "
        "(Debian: fakeroot) so that their files are root's, as when root makes them.")
    endif()
    set(comando ${FAKEROOT} ${comando})
  endif()
endif()
# CPack's account of its steps shown only when it fails: what a person
# needs is the one line for each package below.
execute_process(COMMAND ${comando} RESULT_VARIABLE esito OUTPUT_VARIABLE detto ERROR_VARIABLE detto)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "${detto}CPack failed (${esito})")
endif()
string(REGEX MATCHALL "CPack: - package: [^\n]* generated[.]" fatti "${detto}")
foreach(fatto IN LISTS fatti)
  string(REGEX REPLACE "CPack: - package: (.*) generated[.]" "\\1" fatto "${fatto}")
  message(STATUS "Made ${fatto}")
endforeach()
if(DEB)
  execute_process(COMMAND ${con_umask} ${CMAKE_COMMAND} -DBINARI=${BINARI}
      -DCONFIGURAZIONE=${CONFIGURAZIONE} -DDEB=${DEB} -DVERSIONE=${VERSIONE}
      -DARCHITETTURA=${ARCHITETTURA} -DDPKG_DEB=${DPKG_DEB} -DDPKG_GENCONTROL=${DPKG_GENCONTROL}
      -DDPKG_SHLIBDEPS=${DPKG_SHLIBDEPS} -P ${CMAKE_CURRENT_LIST_DIR}/deb.cmake
    RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "The .deb could not be made (${esito})")
  endif()
  message(STATUS "Made ${DEB}")
endif()
