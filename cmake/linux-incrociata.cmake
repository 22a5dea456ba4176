# Cross-compiling for Linux on another processor with Debian's cross
# toolchain, named by its prefix in CONTATTI_TRIPLETTA (aarch64-linux-gnu:
# g++-aarch64-linux-gnu). The presets give the prefix.
if(NOT CONTATTI_TRIPLETTA)
  message(FATAL_ERROR "Cross-compiling for Linux needs CONTATTI_TRIPLETTA, the cross "
    "compiler's prefix: aarch64-linux-gnu, say")
endif()
# The processor's own options, if any, for the program and for every check
# of the compiler alike: CONTATTI_OPZIONI_PROCESSORE ("-march=armv6+fp
# -mfloat-abi=softfp": ARMv6 code, whose static program runs on a system of
# either 32-bit ARM kind). CONTATTI_ARCHITETTURA names, as Debian does, the
# system the package is for, where it is not the toolchain's own (armhf,
# from armel's toolchain, whose libraries are ARMv5: armhf's are ARMv7).
if(CONTATTI_OPZIONI_PROCESSORE)
  set(CMAKE_CXX_FLAGS_INIT "${CONTATTI_OPZIONI_PROCESSORE}")
  set(CMAKE_C_FLAGS_INIT "${CONTATTI_OPZIONI_PROCESSORE}")
endif()
# try_compile's projects read this file too, and need the same as well
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTATTI_TRIPLETTA CONTATTI_OPZIONI_PROCESSORE)
string(REGEX REPLACE "-.*" "" processore "${CONTATTI_TRIPLETTA}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processore})
set(CMAKE_CXX_COMPILER ${CONTATTI_TRIPLETTA}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CONTATTI_TRIPLETTA})

# tools from the build machine, libraries and headers only from the target
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
