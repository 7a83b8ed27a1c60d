#!/usr/bin/env bash
# Cross-builds the library, the capture, the reference engine and their tests for arm64 Linux
# and runs them under qemu-aarch64: the library's suite against the recording fake, the export
# and the hardening checks, the capture's tests, and the engine's suites (its plain kernels,
# vectorised for NEON by the compiler). liblog, zstd, xxhash and the engine's libraries for
# arm64 come from Debian's packages, downloaded (never installed: that would replace the
# host's libraries) and unpacked into the build tree; the .debs are kept there.
set -euo pipefail
source "$(dirname "$0")/../env.sh"
cross=${VEXA_ARM64_BUILD_DIR:-$top/build-arm64}
debs=$cross/debs
liblog_root=$cross/liblog-arm64
deps_root=$cross/engine-deps-arm64
mkdir -p "$debs"

liblog_packages=(android-liblog android-liblog-dev)
# The engine's libraries with their headers and pkg-config files (sndfile's names those of
# its codecs), the test suites' GoogleTest (built for arm64 by Debian, so not compiled here),
# KissFFT and netCDF, and what they need at run time (HDF5's and netCDF's reach as far as curl
# and its TLS), all but what the cross compiler brings (libc6, libgcc-s1, libstdc++6, libgomp1).
deps_packages=(
  libsndfile1-dev libflac-dev libogg-dev libvorbis-dev libopus-dev libmpg123-dev
  libsamplerate0-dev libpulse-dev libmysofa-dev libfftw3-dev libkissfft-dev libgtest-dev
  libsndfile1 libflac12 libmp3lame0 libmpg123-0 libogg0 libopus0 libvorbis0a libvorbisenc2
  libsamplerate0 libmysofa1 zlib1g libfftw3-single3 libkissfft-float131
  libpulse0 libasyncns0 libdbus-1-3 libsystemd0 libcap2 libgcrypt20 libgpg-error0 liblz4-1
  liblzma5 libzstd1 libx11-6 libx11-xcb1 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0
  libhdf5-dev libnetcdf-dev libhdf5-103-1 libhdf5-hl-100 libnetcdf19 libaec0 libsz2 libxml2
  libicu72 libcurl4 libcurl3-gnutls libbrotli1 libnghttp2-14 libidn2-0 libunistring2 libpsl5
  librtmp1 libssh2-1 libssl3 libgnutls30 libhogweed6 libnettle8 libgmp10 libp11-kit0 libffi8
  libtasn1-6 libgssapi-krb5-2 libkrb5-3 libkrb5support0 libk5crypto3 libcom-err2 libkeyutils1
  libldap-2.5-0 libsasl2-2 libsasl2-modules-db libdb5.3
)

# The packages not yet in $debs, downloaded through package lists of arm64 alone kept in the
# build tree: the host's dpkg and apt state stay as they are.
download_missing() {
  local missing=() package
  for package in "$@"; do
    compgen -G "$debs/${package}_*_arm64.deb" >/dev/null || missing+=("$package:arm64")
  done
  ((${#missing[@]})) || return 0
  local state=$cross/apt
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
  touch "$state/status"
  local apt_options=(-o APT::Architecture=arm64 -o APT::Architectures::=arm64
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache"
    -o Dir::State::status="$state/status")
  apt-get "${apt_options[@]}" update -qq
  (cd "$debs" && apt-get "${apt_options[@]}" download -qq "${missing[@]}")
}

unpack() {
  local root=$1 package
  shift
  rm -rf "$root"
  for package in "$@"; do
    dpkg-deb -x "$(compgen -G "$debs/${package}_*_arm64.deb" | head -n 1)" "$root"
  done
}

# The capture library's zstd and xxhash, in a root of their own, which capture/CMakeLists.txt
# takes from VEXA_CAPTURE_DEPS_ROOT.
capture_packages=(libzstd1 libzstd-dev libxxhash0 libxxhash-dev)
capture_root=$cross/capture-deps-arm64

download_missing "${liblog_packages[@]}" "${deps_packages[@]}" "${capture_packages[@]}"
unpack "$liblog_root" "${liblog_packages[@]}"
unpack "$deps_root" "${deps_packages[@]}"
# hdf5.pc is the link libhdf5-dev's installation makes to its serial flavour.
ln -s hdf5-serial.pc "$deps_root/usr/lib/aarch64-linux-gnu/pkgconfig/hdf5.pc"
unpack "$capture_root" "${capture_packages[@]}"
export VEXA_CAPTURE_DEPS_ROOT=$capture_root

# The programs of the suites the check leaves out (below) are not compiled either.
left_out_programs='halvo_binaural_accuracy_test;halvo_binaural_cues_test'
left_out_programs+=';halvo_reference_decoder_cache_test;halvo_reference_hrtf_file_tests'
left_out_programs+=';halvo_binaural_horizontal_set_test;halvo_reference_hrtf_memory_test'

# Compiled for build time: the libraries but the client as unity builds, and -g1 debug
# information (line tables and function names, what a backtrace under qemu shows).
line_tables="-O2 -g1 -DNDEBUG"
cmake -S "$top" -B "$cross" -G Ninja --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON -DVEXA_LIBLOG_ROOT="$liblog_root" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$line_tables" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" \
  -DVEXA_UNITY_BUILD_LIBRARIES=ON \
  -DVEXA_ARM64_DEPS_ROOT="$deps_root" \
  -DVEXA_BUILD_TESTS=ON -DVEXA_BUILD_REFERENCE_ENGINE=ON -DVEXA_BUILD_EXAMPLES=OFF \
  -DVEXA_BUILD_BENCHMARKS=OFF -DVEXA_BUILD_FUZZERS=OFF \
  -DVEXA_TEST_PROGRAMS_LEFT_OUT="$left_out_programs"

# The arm64 liblog and engine libraries must be the ones found, not the host's.
check_found() {
  local variable=$1 root=$2 found
  found=$(sed -n "s/^$variable:[A-Z]*=//p" "$cross/CMakeCache.txt")
  case $found in
    "$root"/*) ;;
    *) echo "arm64: $variable is '$found', not in the unpacked arm64 packages" >&2; exit 1 ;;
  esac
}
check_found VEXA_LIBLOG_LIBRARY "$liblog_root"
for library in SNDFILE_sndfile SAMPLERATE_samplerate PULSE_pulse MYSOFA_mysofa FFTW3F_fftw3f; do
  check_found "pkgcfg_lib_$library" "$deps_root"
done

cmake --build "$cross" -j "$jobs"
for library in "$cross/src/libhalvo_client.so" "$cross/reference_engine/libhalvo.so"; do
  header=$(readelf -h "$library")  # whole: grep -q would close the pipe on readelf
  if ! grep -q 'Machine:.*AArch64' <<<"$header"; then
    echo "arm64: $library is not an arm64 library" >&2
    exit 1
  fi
done
# Under qemu the engine's arithmetic runs some 30 times slower than on the host, so the check
# leaves out its slowest tests that prove nothing particular to arm64 (CI's time on 2 cores):
# the binaural accuracy suites through the client (31 s each), the cue measures' own suite
# (12 s, the test library against the dataset) and the decoder cache's memory test (over a
# minute: 50 designs), and within the suites the comparison with libmysofa's resampler (11 s)
# and the extreme-values scene (8 s); the HRTF file suites (24 s: reading and designing, the
# same code on every processor; one design per test process); and of the room's measurements
# through the client (110 s) all but the two that run its every stage, the image taps and the
# late network, on the plain kernels (on arm64 the plain kernels are the default, so the
# host's rerun of the room on them is left out too). Everything else of the engine runs, the flush-to-zero
# tail on AArch64's FPCR.FZ included; `ctest --preset arm64` runs all of it. GTEST_FILTER
# reaches the suites that run whole in one process each (the engine's, the library's); the
# tests discovered one by one pass their own --gtest_filter. The tests it names are the engine's.
slow_suites='^reference_engine\.(binaural_accuracy|binaural_accuracy_plain_kernels'
slow_suites+='|halvo_binaural_cues_test|halvo_reference_decoder_cache_test'
slow_suites+='|halvo_reference_hrtf_file_tests|halvo_binaural_horizontal_set_test'
slow_suites+='|halvo_reference_hrtf_memory_test|room_reflections_plain_kernels)$'
slow_tests=HrtfResample.MatchesLibmysofasResamplerAndScalesTheDelays
slow_tests+=:ExtremeValueTest.ExtremeFiniteValuesRenderFiniteAndLeaveTheRoomWorking
for room_test in LateDecay TheAdjustments DirectToReverberant TheReverberantLevel AMovingSource \
  TheLateField TheGainScales ANearSideWall AWallOrACorner LongBlocks; do
  slow_tests+=":RoomAcousticsTest.$room_test*"
done
# Bounded: qemu is slow to start, and a hung test must not hold CI.
GTEST_FILTER="-$slow_tests" ctest --test-dir "$cross" --output-on-failure -j "$jobs" \
  --timeout 120 --no-tests=error -E "$slow_suites"
