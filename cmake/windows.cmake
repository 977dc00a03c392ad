# Windows on x86-64 (Debian: g++-mingw-w64-x86-64; wine64 to test).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
