#!/usr/bin/env bash
# The run command: sets up a fresh Debian machine (as root) with what the build and the demo
# need (tools/host-packages.txt, not the test toolchain), builds the orbit demo and halvo-info,
# and runs the demo. The demo drives the host reference engine through libhalvo_client, writes
# the mix to out/orbit_demo.wav and draws out/orbit_levels.png. Extra arguments go to the demo
# (for example --play to listen live, --verbose for the library's call traces, --help).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup-host.sh"
source "$here/env.sh"
# A fresh build folder is configured without the tests and benchmarks, whose packages this
# set-up does not install; a folder tools/build.sh or tools/test.sh configured keeps its
# settings (they turn the tests on).
lean=()
[ -e "$build/CMakeCache.txt" ] || lean=(-DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_BENCHMARKS=OFF)
cmake -S "$top" -B "$build" -G Ninja "${lean[@]}"
cmake --build "$build" -j "$jobs" --target orbit_demo halvo_info

demo="$build/examples/orbit_demo/orbit_demo"
# The demo must run on the reference engine's libhalvo.so, not the recording fake.
engine=$(ldd "$demo" | awk '$1 == "libhalvo.so" { print $3 }')
case "$engine" in
  */reference_engine/libhalvo.so) ;;
  *)
    echo "run: $demo would load libhalvo.so from '$engine', not the reference engine" >&2
    exit 1
    ;;
esac

# The demo says where the mix and the picture went (out/ unless --out names a file).
"$demo" --out-dir "$top/out" "$@"
