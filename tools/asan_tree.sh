# Sourced by tools/checks/sanitizers.sh and tools/checks/fuzz.sh: the one clang build under
# AddressSanitizer + UndefinedBehaviorSanitizer that both use, so that the engine, the client
# and the capture are compiled once for the test suite and the fuzzers. It is built with
# libFuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link, which guides the fuzzers and
# changes nothing a test sees) and the fuzzers on, examples and benchmarks off.
# Every program and shared object links the shared ASan runtime, the fuzzers too (libFuzzer
# itself stays a static library of each fuzzer); the loader finds it through LD_LIBRARY_PATH,
# set here. A fuzzer names libstdc++ (libFuzzer's) before the runtime, which must come first,
# so it runs with the runtime preloaded ($asan_runtime).
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
asan_build=$top/build-stress-asan
asan_runtime=$(clang -print-file-name=libclang_rt.asan-x86_64.so)
export LD_LIBRARY_PATH=$(dirname "$asan_runtime")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

configure_asan_tree() {
  CC=clang CXX=clang++ cmake -S "$top" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXA_WERROR=ON -DVEXA_SANITIZER=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DCMAKE_EXE_LINKER_FLAGS=-shared-libsan -DCMAKE_SHARED_LINKER_FLAGS=-shared-libsan \
    -DVEXA_BUILD_TESTS=ON -DVEXA_BUILD_FUZZERS=ON -DVEXA_BUILD_BENCHMARKS=OFF \
    -DVEXA_BUILD_EXAMPLES=OFF >/dev/null
}
