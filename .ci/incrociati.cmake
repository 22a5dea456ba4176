# The processors the program is cross-built for, as CMakePresets.json has
# them, one line each: the preset (its configure preset inherits
# linux-incrociata), the cross compiler's prefix (its CONTATTI_TRIPLETTA)
# and the emulator its test preset of the same name runs the suite under:
#   cmake -P .ci/incrociati.cmake
cmake_minimum_required(VERSION 3.21)
get_filename_component(radice ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${radice}/CMakePresets.json json)

# a member, or nothing
function(campo json variabile)
  string(JSON valore ERROR_VARIABLE errore GET "${json}" ${ARGN})
  if(errore)
    set(valore "")
  endif()
  set(${variabile} "${valore}" PARENT_SCOPE)
endfunction()

# the test presets' emulators, by name
string(JSON quanti LENGTH "${json}" testPresets)
math(EXPR ultimo "${quanti} - 1")
foreach(i RANGE ${ultimo})
  string(JSON preset GET "${json}" testPresets ${i})
  campo("${preset}" nome name)
  campo("${preset}" emulatore_${nome} environment CONTATTI_TEST_STRUMENTO)
endforeach()

set(righe "")
string(JSON quanti LENGTH "${json}" configurePresets)
math(EXPR ultimo "${quanti} - 1")
foreach(i RANGE ${ultimo})
  string(JSON preset GET "${json}" configurePresets ${i})
  campo("${preset}" eredita inherits)
  if(NOT eredita STREQUAL "linux-incrociata")
    continue()
  endif()
  campo("${preset}" nome name)
  campo("${preset}" tripletta cacheVariables CONTATTI_TRIPLETTA)
  if(tripletta STREQUAL "" OR NOT emulatore_${nome} MATCHES "^qemu-")
    message(FATAL_ERROR "CMakePresets.json: the cross preset ${nome} needs its "
      "CONTATTI_TRIPLETTA ('${tripletta}') and a test preset ${nome} whose "
      "CONTATTI_TEST_STRUMENTO is its qemu-user emulator ('${emulatore_${nome}}')")
  endif()
  string(APPEND righe "${nome} ${tripletta} ${emulatore_${nome}}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${righe}")
