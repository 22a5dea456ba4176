# Read by CPack as it makes each package: the components that go in it, in
# a folder of their own to unpack into.
# Made by hand with cpack too, the packages are dated by the release, not by
# the clock.
include(${CPACK_CONTATTI_CMAKE}/data_dei_pacchetti.cmake)
data_dei_pacchetti(${CPACK_CONTATTI_EPOCA})
if(CPACK_INSTALLED_DIRECTORIES)
  # The source package: exactly the files git holds, as the folder has them,
  # whatever else lies there (a package made before, an editor's backup, a
  # build folder of any name); from sources without git (unpacked from this
  # package), the folder but for its builds. Made in the build folder,
  # wherever cpack is run from, and never empty.
  set(CPACK_PACKAGE_DIRECTORY ${CPACK_CONTATTI_BINARI})
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_CONTATTI_CMAKE}/sorgenti_non_vuote.cmake)
  find_program(GIT git)
  if(GIT AND EXISTS ${CPACK_CONTATTI_SORGENTI}/.git)
    # git archive gives git's files; of a commit that git stash create makes
    # of the folder as it is (changes not yet committed included), or of
    # HEAD when there are none
    set(git ${GIT} -C ${CPACK_CONTATTI_SORGENTI})
    execute_process(COMMAND ${git} stash create
      OUTPUT_VARIABLE albero OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_VARIABLE perche RESULT_VARIABLE esito)
    if(esito EQUAL 0 AND NOT albero)
      set(albero HEAD)
    endif()
    set(copia ${CPACK_CONTATTI_BINARI}/sorgenti-di-git)
    file(REMOVE_RECURSE ${copia})
    file(MAKE_DIRECTORY ${copia})
    if(esito EQUAL 0)
      execute_process(COMMAND ${git} archive --format=tar -o ${copia}.tar ${albero}
        ERROR_VARIABLE perche RESULT_VARIABLE esito)
    endif()
    if(NOT esito EQUAL 0)
      # as for a checkout of another user's, which git will not read for root
      message(FATAL_ERROR "git could not give the sources in ${CPACK_CONTATTI_SORGENTI}:\n${perche}")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${copia}.tar DESTINATION ${copia})
    file(REMOVE ${copia}.tar)
    set(CPACK_INSTALLED_DIRECTORIES "${copia};/")
    set(CPACK_IGNORE_FILES "") # git's files are the whole of it
  endif()
  return()
endif()

if(CPACK_CONTATTI_AVVISI_MANCANO)
  message(FATAL_ERROR "No package without the notices of what the program holds: "
    "${CPACK_CONTATTI_AVVISI_MANCANO}")
endif()

if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_COMPONENTS_ALL zip)
else()
  set(CPACK_COMPONENTS_ALL programma documenti)
endif()
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
