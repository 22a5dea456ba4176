# Installed-Size as dpkg counts it (deb-substvars(5)): each file rounded up
# to a KiB, and a KiB for each folder. CPack adds up the folders' own sizes,
# which are 4 KiB on ext4 and next to nothing on tmpfs, so the same sources
# built on each would give two packages. Rewrites the .deb with the field
# counted so, each member as CPack writes it. Run as a script with -DDEB=.
function(conta_come_dpkg deb)
  set(qui "${deb}.dentro")
  file(REMOVE_RECURSE "${qui}")
  file(MAKE_DIRECTORY "${qui}/controllo" "${qui}/dati")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${deb}" WORKING_DIRECTORY "${qui}"
    RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0 OR NOT EXISTS "${qui}/control.tar.gz" OR NOT EXISTS "${qui}/data.tar.gz")
    message(FATAL_ERROR "${deb}: not a .deb as CPack makes them")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../data.tar.gz WORKING_DIRECTORY "${qui}/dati")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../control.tar.gz
    WORKING_DIRECTORY "${qui}/controllo")

  set(kib 0)
  file(GLOB_RECURSE oggetti LIST_DIRECTORIES true "${qui}/dati/*")
  foreach(oggetto IN LISTS oggetti)
    if(IS_DIRECTORY "${oggetto}" OR IS_SYMLINK "${oggetto}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${oggetto}" byte)
      math(EXPR kib "${kib} + (${byte} + 1023) / 1024")
    endif()
  endforeach()
  file(STRINGS "${qui}/controllo/control" righe)
  file(READ "${qui}/controllo/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${qui}/controllo/control" "${control}")

  # the control members again, in CPack's order, dated, owned and permitted
  # as CPack gives them
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ../control.tar.gz
    WORKING_DIRECTORY "${qui}/controllo" OUTPUT_VARIABLE membri)
  string(REGEX REPLACE "\n$" "" membri "${membri}")
  string(REPLACE "\n" ";" membri "${membri}")
  foreach(membro IN LISTS membri)
    file(CHMOD "${qui}/controllo/${membro}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  string(TIMESTAMP quando "%Y-%m-%d %H:%M:%S UTC" UTC) # SOURCE_DATE_EPOCH's
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ../control.tar.gz --format=gnutar
    "--mtime=${quando}" ${membri} WORKING_DIRECTORY "${qui}/controllo" RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${deb}: could not write its control member again")
  endif()

  # an ar archive: a header of text for each member, the member, and a
  # newline after one of odd length
  set(parti "${qui}/inizio")
  file(WRITE "${qui}/inizio" "!<arch>\n")
  file(WRITE "${qui}/a_capo" "\n")
  set(ora "$ENV{SOURCE_DATE_EPOCH}")
  foreach(membro debian-binary control.tar.gz data.tar.gz)
    file(SIZE "${qui}/${membro}" byte)
    string(LENGTH "${membro}" n)
    string(LENGTH "${ora}" n_ora)
    string(LENGTH "${byte}" n_byte)
    math(EXPR spazi_nome "16 - ${n}")
    math(EXPR spazi_ora "12 - ${n_ora}")
    math(EXPR spazi_byte "10 - ${n_byte}")
    string(REPEAT " " ${spazi_nome} s1)
    string(REPEAT " " ${spazi_ora} s2)
    string(REPEAT " " ${spazi_byte} s3)
    file(WRITE "${qui}/testata_${membro}" "${membro}${s1}${ora}${s2}0     0     100644  ${byte}${s3}`\n")
    list(APPEND parti "${qui}/testata_${membro}" "${qui}/${membro}")
    math(EXPR dispari "${byte} % 2")
    if(dispari)
      list(APPEND parti "${qui}/a_capo")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parti} OUTPUT_FILE "${deb}" RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${deb}: could not be written again")
  endif()
  file(REMOVE_RECURSE "${qui}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEB)
  conta_come_dpkg("${DEB}")
endif()
