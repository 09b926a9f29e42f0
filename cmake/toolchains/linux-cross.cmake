# Shared by the Linux cross toolchains: Clang for the triple `powerlaw_triple`, over Debian's
# cross sysroot in /usr/<triple> (packages libc6-dev-<arch>-cross, libstdc++-12-dev-<arch>-cross,
# libgcc-12-dev-<arch>-cross, binutils-<triple>), and qemu-user to run what it builds
# (package qemu-user). -U LD_PRELOAD keeps a host library preloaded into qemu, such as
# faketime's, from being handed on to the target program, which could not load it.
# -E LD_LIBRARY_PATH=/lib (the sysroot's lib, through -L) has the sysroot's libraries found
# before those the host's ld.so.cache lists: for 32-bit x86 that is the host's own libc6-i386
# (which libclang-rt-14-dev brings), of another build than the sysroot's loader, with which a
# new thread never starts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${powerlaw_triple})
set(CMAKE_CXX_COMPILER_TARGET ${powerlaw_triple})
set(CMAKE_FIND_ROOT_PATH /usr/${powerlaw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-${powerlaw_qemu};-U;LD_PRELOAD;-E;LD_LIBRARY_PATH=/lib;-L;/usr/${powerlaw_triple})
# No GoogleTest library is installed for the target: build it from Debian's sources (package
# googletest).
set(POWERLAW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
