# The .deb, built by dpkg-deb from an install of its files: the program
# stripped and Debian's own (see pacchetti.cmake), under /usr, every file
# root's and dated by SOURCE_DATE_EPOCH, with the control file written when
# configuring (controllo.in) and completed here: Installed-Size as dpkg
# counts it (deb-substvars(5): each file rounded up to a KiB, a KiB for
# each folder, whatever the file system), and for a program linked
# dynamically, Depends as dpkg-shlibdeps finds them. Run as a script from
# impacchetta.cmake, with a 022 umask:
#   -DBINARI= -DCONFIGURAZIONE= -DDEB= -DDPKG_DEB= [-DDPKG_SHLIBDEPS=]
set(lavoro ${BINARI}/_deb)
set(radice ${lavoro}/radice)
file(REMOVE_RECURSE ${lavoro})
foreach(componente programma debian)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARI} --config ${CONFIGURAZIONE}
      --component ${componente} --prefix ${radice}/usr --strip
    OUTPUT_QUIET RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${DEB}: the component ${componente} could not be installed")
  endif()
endforeach()

set(kib 1) # the top folder, ./ in the package
set(md5sums "")
file(GLOB_RECURSE oggetti LIST_DIRECTORIES true RELATIVE ${radice} "${radice}/*")
list(SORT oggetti)
foreach(oggetto IN LISTS oggetti)
  if(IS_DIRECTORY "${radice}/${oggetto}" OR IS_SYMLINK "${radice}/${oggetto}")
    math(EXPR kib "${kib} + 1")
  else()
    file(SIZE "${radice}/${oggetto}" byte)
    math(EXPR kib "${kib} + (${byte} + 1023) / 1024")
    file(MD5 "${radice}/${oggetto}" md5)
    string(APPEND md5sums "${md5}  ${oggetto}\n")
  endif()
endforeach()

set(dipende "")
if(DPKG_SHLIBDEPS)
  # it reads the package's name from a control file of the sources
  file(WRITE ${lavoro}/debian/control "")
  execute_process(COMMAND ${DPKG_SHLIBDEPS} -O radice/usr/bin/contatti
    WORKING_DIRECTORY ${lavoro} OUTPUT_VARIABLE trovate ERROR_VARIABLE perche
    RESULT_VARIABLE esito OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${DEB}: dpkg-shlibdeps failed: ${perche}")
  endif()
  string(REGEX REPLACE "^.*Depends=" "" trovate "${trovate}")
  if(trovate)
    set(dipende "Depends: ${trovate}\n")
  endif()
endif()
configure_file(${BINARI}/controllo.in ${radice}/DEBIAN/control @ONLY)
file(WRITE ${radice}/DEBIAN/md5sums "${md5sums}")

# every file dated by the release, the folders too: dpkg-deb only brings
# later times back to SOURCE_DATE_EPOCH
execute_process(COMMAND find "${radice}" -exec touch --no-dereference
  "--date=@$ENV{SOURCE_DATE_EPOCH}" {} + RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "${DEB}: its files could not be dated")
endif()
execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -z9 --build "${radice}" "${DEB}"
  OUTPUT_QUIET RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "${DEB}: dpkg-deb could not build it")
endif()
file(REMOVE_RECURSE ${lavoro})
