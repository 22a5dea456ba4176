# One minimum CMake: the presets' cmakeMinimumRequired is the version every
# cmake_minimum_required() and every mention of CMake with a version in the
# docs name, however the words fall across lines ("CMake X.Y or newer"):
#   cmake -P .ci/presets.cmake
# Needs git.
cmake_minimum_required(VERSION 3.21)
get_filename_component(radice ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${radice}/CMakePresets.json json)
string(JSON maggiore GET "${json}" cmakeMinimumRequired major)
string(JSON minore GET "${json}" cmakeMinimumRequired minor)

execute_process(COMMAND git -C ${radice} ls-files OUTPUT_VARIABLE file
  RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "git cannot list the sources")
endif()
string(REGEX REPLACE "\n$" "" file "${file}")
string(REPLACE "\n" ";" file "${file}")
set(nominate "")
foreach(f IN LISTS file)
  # .ci/run writes a CMakeLists.txt of its own
  if(NOT f MATCHES "(\\.(md|txt|cmake|in|1)|CMakeLists\\.txt|^\\.ci/run)$")
    continue()
  endif()
  file(READ ${radice}/${f} testo)
  string(REGEX MATCHALL "cmake_minimum_required\\(VERSION [0-9]+\\.[0-9]+|CMake[ \t\r\n]+[0-9]+\\.[0-9]+"
    trovate "${testo}")
  foreach(t IN LISTS trovate)
    string(REGEX MATCH "[0-9]+\\.[0-9]+$" versione "${t}")
    list(APPEND nominate "${versione} (${f})")
  endforeach()
endforeach()

set(altre "")
foreach(n IN LISTS nominate)
  if(NOT n MATCHES "^${maggiore}\\.${minore} ")
    list(APPEND altre "${n}")
  endif()
endforeach()
if(altre OR NOT nominate)
  list(JOIN altre ", " altre)
  message(FATAL_ERROR "the presets need CMake ${maggiore}.${minore}; other versions are "
    "named: ${altre}")
endif()
list(LENGTH nominate quante)
message(STATUS "CMake ${maggiore}.${minore}, as the presets need it, named ${quante} times and no other")
