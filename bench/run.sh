#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratio on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABLION_BENCH=ON >/dev/null
cmake --build build-bench --target bench-keystroke bench-startup bench-files
export QT_QPA_PLATFORM=offscreen
for b in keystroke startup files; do
    echo "== $b"
    ./build-bench/bench/bench-$b
done
