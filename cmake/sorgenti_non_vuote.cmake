# Run by CPack once the source package is made: one with none of the
# sources in it (every path ignored) is an error, not a package.
foreach(pacchetto IN LISTS CPACK_PACKAGE_FILES)
  set(prova "${CPACK_TOPLEVEL_DIRECTORY}/sorgenti_non_vuote")
  file(REMOVE_RECURSE "${prova}")
  file(ARCHIVE_EXTRACT INPUT "${pacchetto}" DESTINATION "${prova}")
  file(GLOB_RECURSE dentro "${prova}/*/CMakeLists.txt")
  file(REMOVE_RECURSE "${prova}")
  if(NOT dentro)
    get_filename_component(nome "${pacchetto}" NAME)
    file(REMOVE "${pacchetto}" "${CPACK_PACKAGE_DIRECTORY}/${nome}")
    message(FATAL_ERROR "${pacchetto} holds none of the sources: is every path ignored?")
  endif()
endforeach()
