# Read by CPack as it makes each package: the components that go in it, in
# a folder of their own to unpack into.
# Made by hand with cpack too, the packages are dated by the release, not by
# the clock.
include(${CPACK_CONTATTI_CMAKE}/data_dei_pacchetti.cmake)
data_dei_pacchetti(${CPACK_CONTATTI_EPOCA})
if(CPACK_INSTALLED_DIRECTORIES) # CPack's source package, which would take builds and all
  message(FATAL_ERROR "The source package is git's: cmake --build BUILD --target sorgenti")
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
