# 64-bit ARM, little-endian. Needs clang, qemu-user, googletest and Debian's cross sysroot for aarch64-linux-gnu
# (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(powerlaw_triple aarch64-linux-gnu)
set(powerlaw_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
