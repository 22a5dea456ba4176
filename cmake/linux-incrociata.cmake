# What the ARM Linux toolchain files share, once they have set
# CMAKE_SYSTEM_PROCESSOR, `triplet` (Debian's cross compiler's prefix) and
# `emulatore` (the qemu-user program that runs what it builds here).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulatore})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})

# tools from the build machine, libraries and headers only from the target
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
