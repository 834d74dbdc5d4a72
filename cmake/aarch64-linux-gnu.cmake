# Cross-building for ARM64 on a Debian x86-64 machine with multiarch: the
# cross compilers of crossbuild-essential-arm64, the target's libraries and
# headers installed as :arm64 packages under the system's own root, and the
# built programs run by qemu-user (binfmt is not needed: the emulator is
# named, and finds the target's loader and libraries under /).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the target's files in the host's root, in their own
# folders (/usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu).
set(CMAKE_FIND_ROOT_PATH /)
# Programs run during the build (ppdc, Qt's moc and rcc) are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} /)

# Qt's tools (moc, rcc) come from the host's Qt installation.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "The host's Qt installation")
endif()

find_program(ZELTRAK_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELTRAK_QEMU_AARCH64} -L /)
