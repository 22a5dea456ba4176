# The presets agree with .ci/processori: each row's configure preset crosses
# to its prefix, its build presets build it and its packages, and its test
# preset runs the suite under its emulator; and every cross preset has its
# row. The CMake they need is the one every cmake_minimum_required() and the
# docs' "CMake X.Y or newer" name. Run by .ci/run, with git:
#   cmake -P .ci/presets.cmake
cmake_minimum_required(VERSION 3.21)
get_filename_component(radice ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(READ ${radice}/CMakePresets.json json)
file(STRINGS ${radice}/.ci/processori righe REGEX "^[^# ]")

set(errori "")
macro(sbagliato)
  string(APPEND errori "  " ${ARGN} "\n")
endmacro()

# the presets of a kind, by name: preset_<kind>_<name> holds its JSON
foreach(tipo configurePresets buildPresets testPresets)
  set(nomi_${tipo} "")
  string(JSON quanti LENGTH "${json}" ${tipo})
  math(EXPR ultimo "${quanti} - 1")
  foreach(i RANGE ${ultimo})
    string(JSON preset GET "${json}" ${tipo} ${i})
    string(JSON nome GET "${preset}" name)
    set(preset_${tipo}_${nome} "${preset}")
    list(APPEND nomi_${tipo} ${nome})
  endforeach()
endforeach()

# a member, or nothing
function(campo preset variabile)
  string(JSON valore ERROR_VARIABLE errore GET "${preset}" ${ARGN})
  if(errore)
    set(valore "")
  endif()
  set(${variabile} "${valore}" PARENT_SCOPE)
endfunction()

set(nelle_righe "")
foreach(riga IN LISTS righe)
  string(REGEX REPLACE " +" ";" campi "${riga}")
  list(GET campi 0 nome)
  if(nome STREQUAL "preset")
    continue() # the heading
  endif()
  list(GET campi 1 tripletta)
  list(GET campi 2 emulatore)
  list(APPEND nelle_righe ${nome})
  if(NOT nome IN_LIST nomi_configurePresets)
    sbagliato("${nome}: no configure preset")
  else()
    campo("${preset_configurePresets_${nome}}" eredita inherits)
    campo("${preset_configurePresets_${nome}}" prefisso cacheVariables CONTATTI_TRIPLETTA)
    if(NOT eredita STREQUAL "linux-incrociata" OR NOT prefisso STREQUAL tripletta)
      sbagliato("${nome}: its configure preset inherits '${eredita}' with CONTATTI_TRIPLETTA "
        "'${prefisso}', not linux-incrociata with ${tripletta}")
    endif()
  endif()
  foreach(costruzione ${nome} pacchetti-${nome})
    campo("${preset_buildPresets_${costruzione}}" configura configurePreset)
    if(NOT configura STREQUAL nome)
      sbagliato("${nome}: no build preset ${costruzione} of the configure preset ${nome}")
    endif()
  endforeach()
  campo("${preset_buildPresets_pacchetti-${nome}}" eredita inherits)
  if(NOT eredita STREQUAL "impacchetta")
    sbagliato("${nome}: its build preset pacchetti-${nome} does not inherit impacchetta")
  endif()
  if(NOT nome IN_LIST nomi_testPresets)
    sbagliato("${nome}: no test preset")
  else()
    campo("${preset_testPresets_${nome}}" eredita inherits)
    campo("${preset_testPresets_${nome}}" strumento environment CONTATTI_TEST_STRUMENTO)
    if(NOT eredita STREQUAL "emulata" OR NOT strumento STREQUAL emulatore)
      sbagliato("${nome}: its test preset inherits '${eredita}' under '${strumento}', "
        "not emulata under ${emulatore}")
    endif()
  endif()
endforeach()

foreach(nome IN LISTS nomi_configurePresets)
  campo("${preset_configurePresets_${nome}}" eredita inherits)
  if(eredita STREQUAL "linux-incrociata" AND NOT nome IN_LIST nelle_righe)
    sbagliato("${nome}: a cross preset with no row in .ci/processori")
  endif()
endforeach()

string(JSON maggiore GET "${json}" cmakeMinimumRequired major)
string(JSON minore GET "${json}" cmakeMinimumRequired minor)
execute_process(COMMAND git -C ${radice} grep -h -o -E
    "cmake_minimum_required\\(VERSION [0-9.]+\\)|CMake[[:space:]]+[0-9.]+[[:space:]]+or newer"
  OUTPUT_VARIABLE nominate)
string(REGEX MATCHALL "[0-9]+\\.[0-9]+" nominate "${nominate}")
list(REMOVE_DUPLICATES nominate)
if(NOT nominate STREQUAL "${maggiore}.${minore}")
  list(JOIN nominate ", " nominate)
  sbagliato("the presets need CMake ${maggiore}.${minore}; the sources and docs name: ${nominate}")
endif()

if(errori)
  message(FATAL_ERROR "CMakePresets.json and .ci/processori disagree:\n${errori}")
endif()
message(STATUS "CMakePresets.json and .ci/processori agree: ${nelle_righe}")
