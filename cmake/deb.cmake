# The .deb, built by dpkg-deb from an install of its files: the program
# stripped and Debian's own (see pacchetti.cmake), under /usr, every file
# root's and dated by SOURCE_DATE_EPOCH. Its control file is dpkg's own
# work, as a Debian package's: dpkg-gencontrol writes it from the control
# and changelog written when configuring (controllo, changelog), with
# Installed-Size as dpkg counts it and, for a program linked dynamically,
# Depends as dpkg-shlibdeps finds them. Run as a script from
# impacchetta.cmake, with a 022 umask:
#   -DBINARI= -DCONFIGURAZIONE= -DDEB= -DVERSIONE= -DARCHITETTURA= -DDPKG_DEB=
#   -DDPKG_GENCONTROL= [-DDPKG_SHLIBDEPS=]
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

set(md5sums "")
file(GLOB_RECURSE oggetti RELATIVE ${radice} "${radice}/*")
list(SORT oggetti)
foreach(oggetto IN LISTS oggetti)
  file(MD5 "${radice}/${oggetto}" md5)
  string(APPEND md5sums "${md5}  ${oggetto}\n")
endforeach()

# dpkg's tools read the sources' debian/ folder, and name the package's
# architecture, the one it is built for, as the host's
file(MAKE_DIRECTORY ${lavoro}/debian)
file(COPY_FILE ${BINARI}/controllo ${lavoro}/debian/control)
file(COPY_FILE ${BINARI}/changelog ${lavoro}/debian/changelog)
set(ENV{DEB_HOST_ARCH} ${ARCHITETTURA})
if(DPKG_SHLIBDEPS) # into debian/substvars, for the control file's Depends
  execute_process(COMMAND ${DPKG_SHLIBDEPS} radice/usr/bin/contatti
    WORKING_DIRECTORY ${lavoro} ERROR_VARIABLE perche RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${DEB}: dpkg-shlibdeps failed: ${perche}")
  endif()
endif()
# before DEBIAN/ is made, which it would count in Installed-Size
execute_process(COMMAND ${DPKG_GENCONTROL} -v${VERSIONE} -Pradice -f${lavoro}/files -O
  WORKING_DIRECTORY ${lavoro} OUTPUT_VARIABLE controllo ERROR_VARIABLE perche
  RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "${DEB}: dpkg-gencontrol failed: ${perche}")
endif()
file(WRITE ${radice}/DEBIAN/control "${controllo}")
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
