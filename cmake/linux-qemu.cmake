# What every Linux cross build shares: the cross compiler of ${triple}
# (Debian: g++-${triple}), its libraries and headers only, and its
# binaries run under qemu-user (Debian: qemu-user) as ${qemu}, with the
# cross toolchain's libraries. Included by the toolchain file of each
# target, which sets CMAKE_SYSTEM_PROCESSOR, triple and qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triple}-gcc)  # GoogleTest asks for C too
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${triple})
