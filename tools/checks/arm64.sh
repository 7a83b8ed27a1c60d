#!/usr/bin/env bash
# Cross-builds the library and its tests for arm64 Linux and runs them under qemu-aarch64:
# the library's suite against the recording fake, the export and the hardening checks.
# liblog for arm64 comes from Debian's packages, downloaded (never installed: that would
# replace the host's libc) and unpacked into the build tree; the .debs are kept there.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
cross=${VEXA_ARM64_BUILD_DIR:-$top/build-arm64}
debs=$cross/debs
liblog_root=$cross/liblog-arm64
mkdir -p "$debs"

download_liblog() {
  # apt only downloads packages of architectures it knows; arm64 is known only meanwhile.
  local added=0
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    added=1
    trap 'dpkg --remove-architecture arm64; apt-get update -qq' EXIT
  fi
  apt-get update -qq
  (cd "$debs" && apt-get download -qq android-liblog:arm64 android-liblog-dev:arm64)
  if ((added)); then
    trap - EXIT
    dpkg --remove-architecture arm64
    apt-get update -qq
  fi
}

if ! compgen -G "$debs/android-liblog_*_arm64.deb" >/dev/null ||
   ! compgen -G "$debs/android-liblog-dev_*_arm64.deb" >/dev/null; then
  download_liblog
fi
rm -rf "$liblog_root"
for deb in "$debs"/android-liblog_*_arm64.deb "$debs"/android-liblog-dev_*_arm64.deb; do
  dpkg-deb -x "$deb" "$liblog_root"
done

# The capture library's zstd and xxhash for arm64: downloaded and unpacked like liblog, into a
# root of their own, which capture/CMakeLists.txt takes from VEXA_CAPTURE_DEPS_ROOT.
capture_debs=(libzstd1 libzstd-dev libxxhash0 libxxhash-dev)
capture_root=$cross/capture-deps-arm64
missing=()
for package in "${capture_debs[@]}"; do
  compgen -G "$debs/${package}_*_arm64.deb" >/dev/null || missing+=("$package:arm64")
done
if ((${#missing[@]})); then
  arm64_known=$(dpkg --print-foreign-architectures | grep -cx arm64 || true)
  ((arm64_known)) || dpkg --add-architecture arm64
  apt-get update -qq
  (cd "$debs" && apt-get download -qq "${missing[@]}") || status=$?
  ((arm64_known)) || { dpkg --remove-architecture arm64; apt-get update -qq; }
  ((${status:-0} == 0)) || exit "$status"
fi
rm -rf "$capture_root"
for package in "${capture_debs[@]}"; do
  dpkg-deb -x "$(compgen -G "$debs/${package}_*_arm64.deb" | head -n 1)" "$capture_root"
done
export VEXA_CAPTURE_DEPS_ROOT=$capture_root

cmake -S "$top" -B "$cross" -G Ninja --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON -DVEXA_LIBLOG_ROOT="$liblog_root" \
  -DVEXA_BUILD_TESTS=ON -DVEXA_BUILD_REFERENCE_ENGINE=OFF -DVEXA_BUILD_EXAMPLES=OFF \
  -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_FUZZERS=OFF

# The arm64 liblog must be the one found, not the host's.
liblog=$(sed -n 's/^VEXA_LIBLOG_LIBRARY:FILEPATH=//p' "$cross/CMakeCache.txt")
case $liblog in
  "$liblog_root"/usr/lib/aarch64-linux-gnu/android/*) ;;
  *) echo "arm64: liblog found at '$liblog', not in the unpacked arm64 package" >&2; exit 1 ;;
esac

cmake --build "$cross" -j "$jobs"
library=$cross/src/libhalvo_client.so
if ! readelf -h "$library" | grep -q 'Machine:.*AArch64'; then
  echo "arm64: $library is not an arm64 library" >&2
  exit 1
fi
# Bounded: qemu is slow to start, and a hung test must not hold CI.
ctest --test-dir "$cross" --output-on-failure -j "$jobs" --timeout 120 --no-tests=error
