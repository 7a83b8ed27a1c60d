#!/usr/bin/env bash
# Installs the built tree into a fresh prefix, then builds small consumers against that prefix
# alone, as an app's build would (CMake package: a C and a C++ program; pkg-config: a C program),
# and runs them, then moves the prefix and does it again. Nothing may come from the build or
# source tree: no LD_LIBRARY_PATH, no
# -rpath-link, no JAVA_HOME (the package finds the JDK itself), and no run path into the trees.
# With the capture built (a fourth argument "capture"), the installed halvo-replay runs too, and
# reads a capture that the installed capture library made of an installed consumer.
# Usage: run_consumer.sh <build dir> <C compiler> <C++ compiler> [capture]
set -euo pipefail
build=$(cd "$1" && pwd) cc=$2 cxx=$3 with_capture=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
source_top=$(cd "$here/../.." && pwd)
source "$here/consumer_checks.sh"
unset JAVA_HOME LD_LIBRARY_PATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH

# Outside both trees, so that a path into them cannot pass for the prefix.
work=$(mktemp -d "${TMPDIR:-/tmp}/vexa-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
programs=(bin/halvo-info)
[ "$with_capture" = capture ] && programs+=(bin/halvo-replay)
for file in lib/libhalvo_client.so lib/libhalvo.so include/vexa_audio.h include/halvo_reference.h \
  "${programs[@]}" ${with_capture:+lib/libhalvo_capture.so}; do
  [ -e "$prefix/$file" ] || fail "the install has no $file"
done

# The installed package must not point back into the tree it was built in.
if grep -rlF -e "$source_top" -e "$build" "$prefix"/lib*/cmake "$prefix"/lib*/pkgconfig; then
  fail "the installed package names build or source paths (files above)"
fi
for library in "$prefix"/lib/*.so "${programs[@]/#/$prefix/}"; do
  expect_no_paths_into "$library" "$source_top" "$build"
done

# expect_installed_halvo_info <prefix>: the installed halvo-info loads the client and the engine
# installed beside it and runs.
expect_installed_halvo_info() {
  expect_loaded_from "$1/bin/halvo-info" libhalvo_client.so "$1/lib"
  expect_loaded_from "$1/bin/halvo-info" libhalvo.so "$1/lib"
  run_in "$work/run" "$1/bin/halvo-info" >"$work/halvo-info.txt"
}
expect_installed_halvo_info "$prefix"

# build_and_run_consumers <prefix> <name>: the CMake consumers (C and C++) and the pkg-config
# one, built against the prefix alone into $work/<name>-*, must load the client and the engine
# from it and run.
build_and_run_consumers() {
  local from=$1 name=$2 program
  cmake -S "$here/project" -B "$work/$name-cmake" -G Ninja \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$from" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/$name-configure.log" 2>&1 ||
    { cat "$work/$name-configure.log" >&2; fail "the CMake consumer does not configure: $from"; }
  cmake --build "$work/$name-cmake" >"$work/$name-build.log" 2>&1 ||
    { cat "$work/$name-build.log" >&2; fail "the CMake consumer does not build against $from"; }
  local pc_text pc_flags
  pc_text=$(PKG_CONFIG_PATH=$from/lib/pkgconfig pkg-config --cflags --libs vexa_audio halvo_reference)
  read -r -a pc_flags <<<"$pc_text"
  "$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror "$here/project/consumer.c" "${pc_flags[@]}" \
    -o "$work/$name-pkg-config"
  for program in "$name-cmake/c_consumer" "$name-cmake/cxx_consumer" "$name-pkg-config"; do
    expect_no_paths_into "$work/$program" "$source_top" "$build"
    expect_loaded_from "$work/$program" libhalvo_client.so "$from/lib"
    expect_loaded_from "$work/$program" libhalvo.so "$from/lib"
    run_in "$work/run" "$work/$program"
  done
}
build_and_run_consumers "$prefix" installed

# expect_installed_replay <prefix> <program>: the installed halvo-replay loads the client and
# the engine installed beside it, and summarises what the installed capture library, preloaded,
# recorded of <program> (a consumer built against the prefix).
expect_installed_replay() {
  local from=$1 program=$2 capture=$work/run/consumer.hcap summary
  expect_loaded_from "$from/bin/halvo-replay" libhalvo_client.so "$from/lib"
  expect_loaded_from "$from/bin/halvo-replay" libhalvo.so "$from/lib"
  env -u LD_LIBRARY_PATH "$from/bin/halvo-replay" --help | grep -q -- '--summary' ||
    fail "the installed halvo-replay --help fails or does not name --summary"
  rm -f "$capture"
  (cd "$work/run" && env -u LD_LIBRARY_PATH LD_PRELOAD="$from/lib/libhalvo_capture.so" \
    HALVO_CAPTURE="$capture" "$program" >"$work/captured-consumer.log" 2>&1) ||
    { cat "$work/captured-consumer.log" >&2; fail "$program fails under the installed capture library"; }
  summary=$(env -u LD_LIBRARY_PATH "$from/bin/halvo-replay" "$capture" --summary) ||
    fail "the installed halvo-replay cannot read $capture"
  for expected in 'vexa_audio_preload_soundfile' 'file "no_such_sound.wav"' \
    'the capture ends normally'; do
    grep -qF "$expected" <<<"$summary" || fail "the summary lacks '$expected':"$'\n'"$summary"
  done
}
[ "$with_capture" = capture ] && expect_installed_replay "$prefix" "$work/installed-cmake/c_consumer"

# A prefix moved elsewhere serves new builds: the CMake package and the .pc files find it from
# their own place. (A program built before the move keeps its run path to the old place.)
moved=$work/moved-prefix
mv "$prefix" "$moved"
if grep -rlF "$prefix" "$moved"/lib*/cmake "$moved"/lib*/pkgconfig; then
  fail "the installed package names the place it was installed to (files above)"
fi
build_and_run_consumers "$moved" moved
expect_installed_halvo_info "$moved"
[ "$with_capture" = capture ] && expect_installed_replay "$moved" "$work/moved-cmake/c_consumer"

# The client component alone, as a device build installs it, carries no engine and offers none.
# (halvo-info and halvo-replay belong to the reference engine's component, the capture library
# to its own.)
client_prefix=$work/client-prefix
cmake --install "$build" --prefix "$client_prefix" --component halvo_client >"$work/install-client.log"
for file in lib/libhalvo.so include/halvo_reference.h lib/pkgconfig/halvo_reference.pc \
  bin/halvo-info bin/halvo-replay lib/libhalvo_capture.so; do
  [ ! -e "$client_prefix/$file" ] || fail "the halvo_client component installs $file"
done
engine_links=$(cat "$client_prefix"/lib*/cmake/vexa_audio/* "$client_prefix"/lib*/pkgconfig/* |
  grep -v -E '^\s*#' | grep -E '/libhalvo\.so|-lhalvo( |$)' || true)
[ -z "$engine_links" ] || fail "the halvo_client component's package links an engine: $engine_links"

if cmake -S "$here/project" -B "$work/client-only-consumer" -G Ninja \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$client_prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/client-only.log" 2>&1; then
  fail "find_package(vexa_audio COMPONENTS halvo_reference) succeeds without the component"
fi
grep -q halvo_reference "$work/client-only.log" ||
  { cat "$work/client-only.log" >&2; fail "the missing component is not named"; }
echo "consumers built against $prefix alone, and again once it had moved to $moved," \
  "ran against its reference engine"
