#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, then builds small consumers against that
# prefix alone (CMake package and pkg-config) and runs them beside a stand-in libhalvo.so.
# Usage: run_consumer.sh <build dir> <work dir> <engine dir> <liblog dir> <jni include dirs;...>
#        <C compiler> <C++ compiler>
set -euo pipefail
build=$1 work=$2 engine_dir=$3 liblog_dir=$4 jni_dirs=$5 cc=$6 cxx=$7
here=$(cd "$(dirname "$0")" && pwd)
source_top=$(cd "$here/../.." && pwd)
prefix=$work/prefix

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The installed package must not point back into the tree it was built in.
if grep -rlF -e "$source_top" -e "$(cd "$build" && pwd)" "$prefix"/lib*/cmake "$prefix"/lib*/pkgconfig; then
  echo "FAIL: the installed package names build or source paths (files above)" >&2
  exit 1
fi

# libhalvo.so and liblog are the library's DT_NEEDED: the linker and the loader must find
# them, as an app's build and its device would.
export LD_LIBRARY_PATH=$prefix/lib:$engine_dir:$liblog_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

cmake -S "$here/project" -B "$work/cmake-consumer" -G Ninja \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/configure.log" ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/cmake-consumer" >"$work/build.log" || { cat "$work/build.log" >&2; exit 1; }

jni_flags=()
IFS=';' read -r -a jni_list <<<"$jni_dirs"
for dir in "${jni_list[@]}"; do jni_flags+=(-isystem "$dir"); done
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
read -r -a pc_flags <<<"$(pkg-config --cflags --libs vexa_audio)"
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror "${jni_flags[@]}" \
  "$here/project/consumer.c" "${pc_flags[@]}" -o "$work/pkg-config-consumer"

"$work/cmake-consumer/c_consumer"
"$work/cmake-consumer/cxx_consumer"
"$work/pkg-config-consumer"
echo "consumers built against $prefix ran against $engine_dir/libhalvo.so"
