# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads variant, for std::thread).
# Use: cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OKAVIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OKAVIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OKAVIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OKAVIX_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${OKAVIX_MINGW})
# Programs of the build machine (the asset packer) are not looked for in the target's root;
# headers and libraries only there, except header-only ones shared with the host (below).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The runtime (libstdc++, libgcc, winpthread) linked in: the .exe runs without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Wine runs the test program; ctest and gtest discovery go through it.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
