# 32-bit ARM, hard-float. Needs clang, qemu-user, googletest and Debian's cross sysroot for arm-linux-gnueabihf
# (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(powerlaw_triple arm-linux-gnueabihf)
set(powerlaw_qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
