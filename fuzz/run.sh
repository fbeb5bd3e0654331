#!/usr/bin/env bash
# Fuzzes the scheme line reader and field splitter for about a minute (FUZZ_SECONDS to change it):
# builds fuzz/ with clang in build-fuzz/, starts from the seed lines in fuzz/corpus/ and fails on
# any crash, sanitizer report or broken property. A failing input is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh fuzz

dir=build-fuzz
cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null
cmake --build "$dir"

# New inputs go into a corpus of the build's own; the seeds stay as they are.
mkdir -p "$dir/corpus" "$dir/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$dir/metline_fuzz" -max_total_time="${FUZZ_SECONDS:-60}" -max_len=8192 -timeout=10 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 "$dir/corpus" fuzz/corpus
