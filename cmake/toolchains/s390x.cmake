# IBM Z: 64-bit, big-endian. Needs clang, qemu-user, googletest and Debian's cross sysroot for s390x-linux-gnu
# (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(powerlaw_triple s390x-linux-gnu)
set(powerlaw_qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
