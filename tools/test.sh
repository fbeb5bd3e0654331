#!/usr/bin/env bash
# Builds everything (installing what the build needs) and runs every test.
#   tools/test.sh              the normal build, in build/
#   tools/test.sh --sanitize   with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test

dir=build
# The benchmarks are built, never run: a change that breaks one shows here.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLION_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTABLION_SANITIZE=ON)
    # intercept_tls_get_addr=0: up to GCC 13 the sanitizer runtime takes a thread-local block
    # that happens to start 16 bytes into a page for one with an old glibc's header, reads a
    # length from before it, and the leak checker's tracer then crashes at the end of a run that
    # passed ("Tracer caught signal 11"); which test it hits moves with the heap's layout. The
    # leak check still scans the threads' stacks, static TLS and the heap.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
