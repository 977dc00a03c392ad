# Linux on 32-bit ARM with hardware floating point, armhf (Debian:
# g++-arm-linux-gnueabihf), run under qemu-arm. Its char is unsigned.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-qemu.cmake)
