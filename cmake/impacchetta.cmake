# Runs CPack (cmake -P, from the `pacchetti` target) so that the packages
# come out the same wherever, whenever and by whomever they are made.
#   CPACK          the cpack program
#   CONFIGURAZIONE the configuration to package
#   EPOCA          the release date, in seconds since 1970
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${EPOCA}) # the time stamp of every file in them
endif()
set(ENV{TZ} UTC0) # a .zip stores local times
set(comando ${CPACK} -C ${CONFIGURAZIONE} --config CPackConfig.cmake)
if(CMAKE_HOST_UNIX)
  # files and folders as a 022 umask makes them, the .deb's own members too
  set(comando sh -c "umask 022 && exec \"$@\"" sh ${comando})
endif()
execute_process(COMMAND ${comando} RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "CPack failed (${esito})")
endif()
