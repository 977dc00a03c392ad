# Windows on 32-bit x86 (Debian: g++-mingw-w64-i686; wine32:i386 to test,
# after dpkg --add-architecture i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
