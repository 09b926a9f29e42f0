# 32-bit x86: float arithmetic in the x87 unit, carried in 80-bit registers. Needs clang, qemu-user, googletest and Debian's cross sysroot for i686-linux-gnu
# (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(powerlaw_triple i686-linux-gnu)
set(powerlaw_qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
