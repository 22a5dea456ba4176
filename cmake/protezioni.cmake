# The exploit protections distributions build programs with, each used only
# where this compiler and linker take it, so that a platform without one still
# builds. Makes, and sets, for the targets that hold the program's code:
#   protezioni               a target of its options for compiling it and for
#                            linking it, whatever the link: linked to them
#   collegamento_statico     how to link it statically (a static PIE if possible);
#                            CONTATTI_STATIC turns OFF where nothing static links
# and has CMake link a program with POSITION_INDEPENDENT_CODE on as a PIE.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_QUIET ON)

# GNU ld and lld only warn about a -z option they do not know, and go on
# without it: the checks of linker flags make warnings fatal, so that a
# flag that would be dropped is not taken.
set(fatali "")
set(avvertimenti_come_errori "")
if(NOT MSVC)
  set(avvertimenti_come_errori -Werror)
  check_linker_flag(CXX "-Wl,--fatal-warnings" contatti_avvertimenti_fatali)
  if(contatti_avvertimenti_fatali)
    set(fatali "-Wl,--fatal-warnings")
  endif()
endif()

set(protezioni_compilazione "")
set(protezioni_collegamento "")
set(collegamento_statico "")

# Appends each flag the compiler (or the linker) accepts to `lista`.
function(se_accettate tipo lista)
  set(accettate ${${lista}})
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "contatti_accetta${flag}" risposta)
    if(tipo STREQUAL "compilatore")
      # with warnings as errors, as for the linker: clang only warns about
      # a flag for another processor, and drops it
      set(CMAKE_REQUIRED_FLAGS ${avvertimenti_come_errori})
      check_cxx_compiler_flag("${flag}" ${risposta})
      unset(CMAKE_REQUIRED_FLAGS)
    else()
      check_linker_flag(CXX "${fatali};${flag}" ${risposta})
    endif()
    if(${risposta})
      list(APPEND accettate "${flag}")
    endif()
  endforeach()
  set(${lista} ${accettate} PARENT_SCOPE)
endfunction()

# Bounds-checked string and memory calls; the C library only checks them in
# optimised code, and warns otherwise. Level 3 also checks sizes known only
# at run time, where the compiler and the C library take it; a level the
# compiler already sets is never lowered.
set(CMAKE_REQUIRED_FLAGS "-O2")
check_cxx_source_compiles("#include <cstdio>
#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < 3
#error not fortified at level 3 or higher by default
#endif
int main() { return 0; }" contatti_fortify_di_suo)
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles("#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error no fortify level 3 here
#endif
int main() { return 0; }" contatti_fortify_3)
unset(CMAKE_REQUIRED_FLAGS)
if(contatti_fortify_di_suo)
  set(fortify "")
elseif(contatti_fortify_3)
  set(fortify "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
else()
  set(fortify "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

if(MSVC)
  # a stack cookie in every function that needs one (on by default: said outright)
  list(APPEND protezioni_compilazione /GS)
  # ASLR, high-entropy ASLR and DEP are the linker's defaults
elseif(WIN32)
  # MinGW-w64: the stack protector and fortify need its libssp, linked in
  se_accettate(compilatore protezioni_compilazione -fstack-protector-strong)
  if(protezioni_compilazione)
    list(APPEND protezioni_compilazione ${fortify})
    list(APPEND protezioni_collegamento -fstack-protector-strong)
  endif()
  # ASLR (high entropy) and DEP said outright; no time stamp in the .exe, so
  # that the same sources give the same file
  se_accettate(linker protezioni_collegamento
    -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--no-insert-timestamp)
else()
  # control-flow protection is -fcf-protection on x86 and branch protection
  # on 64-bit ARM: each compiler takes its own and refuses the other
  se_accettate(compilatore protezioni_compilazione
    -fstack-protector-strong -fstack-clash-protection -fcf-protection
    -mbranch-protection=standard
    # each function and datum in a section of its own, for --gc-sections
    -ffunction-sections -fdata-sections)
  list(APPEND protezioni_compilazione ${fortify})
  se_accettate(linker protezioni_collegamento
    # relocations read-only once done, all of them done at start-up
    -Wl,-z,relro -Wl,-z,now
    -Wl,-z,noexecstack
    # what a static PIE costs at start-up is relocating the C++ library: drop
    # what is never used, and pack the relative relocations of the rest
    -Wl,--gc-sections -Wl,-z,pack-relative-relocs)
  se_accettate(linker collegamento_statico -static-pie)
endif()

add_library(protezioni INTERFACE)
target_compile_options(protezioni INTERFACE ${protezioni_compilazione})
target_link_options(protezioni INTERFACE ${protezioni_collegamento})

# A program that can be placed anywhere (ASLR): targets whose
# POSITION_INDEPENDENT_CODE is on are compiled, and programs linked, so
# where the toolchain takes it.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# Linked statically where it can be: a static PIE, or else a plain static
# program, its own code then at a fixed address; where there is no static C
# library at all (Fedora without glibc-static, say), dynamically. Each
# fall-back is said.
if(NOT MSVC AND CONTATTI_STATIC AND NOT collegamento_statico)
  se_accettate(linker collegamento_statico -static)
  if(NOT collegamento_statico)
    message(NOTICE "No static C library here: the program is linked dynamically.")
    set(CONTATTI_STATIC OFF) # for the rest of the project: no notices, Depends computed
  elseif(NOT WIN32) # a Windows program is placed at random by its own flags
    message(NOTICE "No static PIE here: the program is linked -static, its own code not randomised.")
  endif()
endif()
