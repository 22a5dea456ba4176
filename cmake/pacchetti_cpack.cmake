# Read by CPack as it makes each package: the components that go in it, and
# for archives a folder of their own to unpack into (a .deb unpacks into /).
# Made by hand with cpack too, the packages are dated by the release, not by
# the clock.
include(${CPACK_CONTATTI_CMAKE}/data_dei_pacchetti.cmake)
data_dei_pacchetti(${CPACK_CONTATTI_EPOCA})
if(CPACK_INSTALLED_DIRECTORIES)
  # the source package: the tree as it is, which is never empty
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_CONTATTI_CMAKE}/sorgenti_non_vuote.cmake)
  return()
endif()

if(CPACK_CONTATTI_AVVISI_MANCANO)
  message(FATAL_ERROR "No package without the notices of what the program holds: "
    "${CPACK_CONTATTI_AVVISI_MANCANO}")
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programma debian)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_COMPONENTS_ALL zip)
  else()
    set(CPACK_COMPONENTS_ALL programma documenti)
  endif()
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
