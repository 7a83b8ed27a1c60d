# Cross build for arm64 Linux with Debian's g++-aarch64-linux-gnu; tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# Headers may come from the host: jni.h of the host JDK is the same for arm64 Linux.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs each test through qemu; -L gives it the arm64 loader and libc.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The reference engine's libraries: Debian's arm64 packages unpacked (not installed) under
# VEXA_ARM64_DEPS_ROOT by tools/checks/arm64.sh, found through their own pkg-config files. Their
# dependencies are found there when linking and, under qemu, when running.
if(VEXA_ARM64_DEPS_ROOT)
  set(vexa_arm64_libs ${VEXA_ARM64_DEPS_ROOT}/usr/lib/aarch64-linux-gnu)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEXA_ARM64_DEPS_ROOT})
  set(ENV{PKG_CONFIG_LIBDIR} ${vexa_arm64_libs}/pkgconfig:${VEXA_ARM64_DEPS_ROOT}/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VEXA_ARM64_DEPS_ROOT})
  # Some packages still put their libraries in /lib; libpulse keeps its private half in a
  # folder of its own.
  set(vexa_arm64_lib_path
    ${vexa_arm64_libs}:${vexa_arm64_libs}/pulseaudio:${VEXA_ARM64_DEPS_ROOT}/lib/aarch64-linux-gnu)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,-rpath-link,${vexa_arm64_lib_path})
  set(CMAKE_SHARED_LINKER_FLAGS_INIT -Wl,-rpath-link,${vexa_arm64_lib_path})
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LD_LIBRARY_PATH=${vexa_arm64_lib_path})
endif()
