# Installed-Size as dpkg counts it (deb-substvars(5)): each file rounded up
# to a KiB, and a KiB for each folder. CPack adds up the folders' own sizes,
# which are 4 KiB on ext4 and next to nothing on tmpfs, so the same sources
# built on each would give two packages. The .deb is unpacked and built again
# by dpkg-deb with the field counted so, its files root's and dated by
# SOURCE_DATE_EPOCH. Run as a script with -DDEB= and -DDPKG_DEB=.
function(conta_come_dpkg deb)
  set(qui "${deb}.dentro")
  file(REMOVE_RECURSE "${qui}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${deb}" "${qui}" RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${deb}: dpkg-deb could not unpack it")
  endif()

  set(kib 1) # the top folder, ./ in the package
  file(GLOB_RECURSE oggetti LIST_DIRECTORIES true "${qui}/*")
  foreach(oggetto IN LISTS oggetti)
    string(FIND "${oggetto}/" "${qui}/DEBIAN/" dove)
    if(dove EQUAL 0)
      continue() # the control files, not installed
    elseif(IS_DIRECTORY "${oggetto}" OR IS_SYMLINK "${oggetto}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${oggetto}" byte)
      math(EXPR kib "${kib} + (${byte} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${qui}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${qui}/DEBIAN/control" "${control}")

  # every file dated by the release, the folders unpacking made too: dpkg-deb
  # only brings later times back to SOURCE_DATE_EPOCH
  execute_process(COMMAND find "${qui}" -exec touch --no-dereference
    "--date=@$ENV{SOURCE_DATE_EPOCH}" {} + RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${deb}: its files could not be dated")
  endif()
  # gzip as CPack compresses, at its best
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -z9 --build "${qui}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${deb}: dpkg-deb could not build it again")
  endif()
  file(REMOVE_RECURSE "${qui}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEB)
  conta_come_dpkg("${DEB}")
endif()
