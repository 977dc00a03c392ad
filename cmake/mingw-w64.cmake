# What every Windows build shares: MinGW-w64 for ${triple} (Debian:
# g++-mingw-w64-x86-64 or g++-mingw-w64-i686), with the posix thread
# model that GoogleTest needs, linked statically so that pathcount.exe
# needs no DLL beyond the system's; run under wine (Debian: wine, with
# wine64 for x86-64 and wine32:i386 for i686). Included by the toolchain
# file of each target, which sets CMAKE_SYSTEM_PROCESSOR and triple.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)  # GoogleTest asks for C too
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
