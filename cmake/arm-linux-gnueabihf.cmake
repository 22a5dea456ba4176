# Cross-compiling for 32-bit ARM Linux with hardware floating point, Debian's
# armhf, as on a Raspberry Pi 2 or later (g++-arm-linux-gnueabihf); what it
# builds runs here under qemu-arm (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triplet arm-linux-gnueabihf)
set(emulatore qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-incrociata.cmake)
