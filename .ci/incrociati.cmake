# The processors the program is cross-built for, as CMakePresets.json has
# them, one line each: the preset (a configure preset that inherits
# linux-incrociata, directly or through others, its `inherits` a name or a
# list), the cross compiler's prefix (its CONTATTI_TRIPLETTA) and the
# emulator its test preset of the same name runs the suite under:
#   cmake -P .ci/incrociati.cmake
# Stops, saying why, on a preset it cannot read, and on a cross preset not
# named as Debian names its architecture (dpkg-architecture, from dpkg-dev).
cmake_minimum_required(VERSION 3.21)
get_filename_component(radice ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${radice}/CMakePresets.json json)

# The preset of `tipo` (configurePresets, testPresets) named `nome`, or
# nothing.
function(preset tipo nome variabile)
  string(JSON quanti LENGTH "${json}" ${tipo})
  math(EXPR ultimo "${quanti} - 1")
  foreach(i RANGE ${ultimo})
    string(JSON questo GET "${json}" ${tipo} ${i})
    string(JSON suo GET "${questo}" name)
    if(suo STREQUAL nome)
      set(${variabile} "${questo}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variabile} "" PARENT_SCOPE)
endfunction()

# The names a preset inherits, in order: `inherits` as a name or a list.
function(genitori questo variabile)
  string(JSON tipo ERROR_VARIABLE assente TYPE "${questo}" inherits)
  set(nomi "")
  if(assente)
  elseif(tipo STREQUAL "STRING")
    string(JSON nomi GET "${questo}" inherits)
  elseif(tipo STREQUAL "ARRAY")
    string(JSON quanti LENGTH "${questo}" inherits)
    math(EXPR ultimo "${quanti} - 1")
    foreach(i RANGE ${ultimo})
      string(JSON nome GET "${questo}" inherits ${i})
      list(APPEND nomi "${nome}")
    endforeach()
  else()
    string(JSON nome GET "${questo}" name)
    message(FATAL_ERROR "CMakePresets.json: the preset ${nome} inherits neither a name nor a "
      "list of names (${tipo})")
  endif()
  set(${variabile} "${nomi}" PARENT_SCOPE)
endfunction()

# The member at `ARGN` of the preset `nome`, from it or else from what it
# inherits, first found first, as CMake reads presets; or nothing.
function(campo tipo nome variabile)
  preset(${tipo} "${nome}" questo)
  string(JSON valore ERROR_VARIABLE assente GET "${questo}" ${ARGN})
  if(assente)
    set(valore "")
    genitori("${questo}" nomi)
    foreach(genitore IN LISTS nomi)
      campo(${tipo} "${genitore}" valore ${ARGN})
      if(NOT valore STREQUAL "")
        break()
      endif()
    endforeach()
  endif()
  set(${variabile} "${valore}" PARENT_SCOPE)
endfunction()

# Whether the preset `nome` inherits `antenato`, however far up.
function(discende tipo nome antenato variabile)
  preset(${tipo} "${nome}" questo)
  genitori("${questo}" nomi)
  set(si NO)
  foreach(genitore IN LISTS nomi)
    if(genitore STREQUAL antenato)
      set(si YES)
    else()
      discende(${tipo} "${genitore}" ${antenato} si)
    endif()
    if(si)
      break()
    endif()
  endforeach()
  set(${variabile} ${si} PARENT_SCOPE)
endfunction()

find_program(DPKG_ARCHITECTURE dpkg-architecture)
if(NOT DPKG_ARCHITECTURE)
  message(FATAL_ERROR "dpkg-architecture (Debian: dpkg-dev) names each processor as Debian does")
endif()

set(righe "")
string(JSON quanti LENGTH "${json}" configurePresets)
math(EXPR ultimo "${quanti} - 1")
foreach(i RANGE ${ultimo})
  string(JSON nome GET "${json}" configurePresets ${i} name)
  discende(configurePresets "${nome}" linux-incrociata incrociato)
  # hidden is the preset's own, never inherited
  string(JSON nascosto ERROR_VARIABLE assente GET "${json}" configurePresets ${i} hidden)
  if(NOT incrociato OR (NOT assente AND nascosto))
    continue()
  endif()
  campo(configurePresets "${nome}" tripletta cacheVariables CONTATTI_TRIPLETTA)
  campo(testPresets "${nome}" emulatore environment CONTATTI_TEST_STRUMENTO)
  if(tripletta STREQUAL "" OR NOT emulatore MATCHES "^qemu-")
    message(FATAL_ERROR "CMakePresets.json: the cross preset ${nome} needs its "
      "CONTATTI_TRIPLETTA ('${tripletta}') and a test preset ${nome} whose "
      "CONTATTI_TEST_STRUMENTO is its qemu-user emulator ('${emulatore}')")
  endif()
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t${tripletta} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE debian OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT debian STREQUAL nome)
    message(FATAL_ERROR "CMakePresets.json: the cross preset ${nome} builds for ${tripletta}, "
      "which Debian calls '${debian}': name the preset, its build preset and its test "
      "preset so, as the packages and the README are named")
  endif()
  string(APPEND righe "${nome} ${tripletta} ${emulatore}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${righe}")
