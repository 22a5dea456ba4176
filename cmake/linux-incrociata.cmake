# Cross-compiling for Linux on another processor with Debian's cross
# toolchain, named by its prefix in CONTATTI_TRIPLETTA (aarch64-linux-gnu:
# g++-aarch64-linux-gnu). The presets give the prefix.
if(NOT CONTATTI_TRIPLETTA)
  message(FATAL_ERROR "Cross-compiling for Linux needs CONTATTI_TRIPLETTA, the cross "
    "compiler's prefix: aarch64-linux-gnu, say")
endif()
# try_compile's projects read this file too, and need the prefix as well
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTATTI_TRIPLETTA)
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
