# Cross-compiling for 64-bit ARM Linux, Debian's arm64 (g++-aarch64-linux-gnu);
# what it builds runs here under qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triplet aarch64-linux-gnu)
set(emulatore qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-incrociata.cmake)
