# 64-bit Windows, built with mingw-w64 (package g++-mingw-w64-x86-64-posix) and run under wine
# (packages wine wine64). Linked statically, so that wine needs none of the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# wine quiet, also where the build runs the tests to list them: its hints (among them that
# wine32 is missing, which a 64-bit program does not need) would land on the programs' stderr.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
set(POWERLAW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
