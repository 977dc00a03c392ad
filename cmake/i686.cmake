# Linux on 32-bit x86 with the host g++ and -m32 (Debian: g++-12-multilib;
# not the gcc-multilib metapackage, which conflicts with the aarch64
# cross compiler). Without that metapackage /usr/include/asm is missing;
# the x86 kernel headers serve both word sizes, so a folder whose asm
# links to the x86-64 ones stands in for it. Runs natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)  # GoogleTest asks for C too
set(CMAKE_CXX_COMPILER g++)
set(asm_dir ${CMAKE_BINARY_DIR}/i686-include)
if(NOT EXISTS ${asm_dir}/asm)
  file(MAKE_DIRECTORY ${asm_dir})
  file(CREATE_LINK /usr/include/x86_64-linux-gnu/asm ${asm_dir}/asm SYMBOLIC)
endif()
set(CMAKE_C_FLAGS_INIT "-m32 -isystem ${asm_dir}")
set(CMAKE_CXX_FLAGS_INIT "-m32 -isystem ${asm_dir}")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE NEVER)
