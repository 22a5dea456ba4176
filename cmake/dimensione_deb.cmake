# Installed-Size as dpkg counts it (deb-substvars(5)): each file rounded up
# to a KiB, and a KiB for each folder. CPack adds up the folders' own sizes,
# which are 4 KiB on ext4 and next to nothing on tmpfs, so the same sources
# built on each would give two packages. Rewrites the .deb with the field
# counted so, each member as CPack writes it. Run as a script with -DDEB=.
# A field of an ar member's header: the text, padded with blanks to its width.
function(campo testo larghezza variabile)
  string(LENGTH "${testo}" n)
  math(EXPR n "${larghezza} - ${n}")
  string(REPEAT " " ${n} spazi)
  set(${variabile} "${testo}${spazi}" PARENT_SCOPE)
endfunction()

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
  campo("$ENV{SOURCE_DATE_EPOCH}" 12 ora)
  foreach(membro debian-binary control.tar.gz data.tar.gz)
    file(SIZE "${qui}/${membro}" byte)
    campo("${membro}" 16 nome)
    campo("${byte}" 10 dimensione)
    file(WRITE "${qui}/testata_${membro}" "${nome}${ora}0     0     100644  ${dimensione}`\n")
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
