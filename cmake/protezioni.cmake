# The exploit protections distributions build programs with, each used only
# where this compiler and linker take it, so that a platform without one still
# builds. Sets, for the targets that link the program's code:
#   protezioni_compilazione  options for compiling it
#   protezioni_collegamento  options for linking it, whatever the link
#   collegamento_statico     how to link it statically (a static PIE if possible)
#   collegamento_dinamico    how to link it against shared libraries
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_QUIET ON)

set(protezioni_compilazione "")
set(protezioni_collegamento "")
set(collegamento_statico "")
set(collegamento_dinamico "")

# Appends each flag the compiler (or the linker) accepts to `lista`.
function(se_accettate tipo lista)
  set(accettate ${${lista}})
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "contatti_accetta${flag}" risposta)
    if(tipo STREQUAL "compilatore")
      check_cxx_compiler_flag("${flag}" ${risposta})
    else()
      check_linker_flag(CXX "${flag}" ${risposta})
    endif()
    if(${risposta})
      list(APPEND accettate "${flag}")
    endif()
  endforeach()
  set(${lista} ${accettate} PARENT_SCOPE)
endfunction()

# Bounds-checked string and memory calls; the C library only checks them in
# optimised code, and warns otherwise. Defined afresh, as some compilers
# already define it at another level.
set(fortify "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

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
  se_accettate(compilatore protezioni_compilazione
    -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection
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
  se_accettate(linker collegamento_dinamico -pie)
  se_accettate(linker collegamento_statico -static-pie)
endif()

if(NOT MSVC AND NOT collegamento_statico)
  set(collegamento_statico -static)
endif()
