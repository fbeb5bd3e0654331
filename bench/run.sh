#!/usr/bin/env bash
# Builds and runs every benchmark: a Release build with -DTABLION_BENCH=ON in build-bench/. They
# are benchmarks, not tests: nothing here passes or fails on a figure, and tools/test.sh never
# runs them. Each prints its figures and then its ratios, one a line with its target; the ratios
# of every run are gathered again at the end.
#   bash bench/run.sh [offscreen] [xvfb]   (both by default)
# offscreen runs them under Qt's offscreen platform; xvfb under a real X server held in memory
# (Xvfb, through xvfb-run, with Qt's xcb platform): the X server makes the key presses (XTest), and
# window mapping, exposure and the flush of each picture go through X as on a desktop, and a key
# press is waited for until the X server has drawn its picture. Xvfb and the XTest headers are
# installed here when missing: only the benchmarks need them. Each ratio is taken within one run,
# so a load on the machine falls on both of its sides; the figures themselves move with it.
set -euo pipefail
cd "$(dirname "$0")/.."

platforms=("$@")
[ ${#platforms[@]} -eq 0 ] && platforms=(offscreen xvfb)
for p in "${platforms[@]}"; do
    case "$p" in
    offscreen | xvfb) ;;
    *) echo "unknown platform: $p (offscreen or xvfb)" >&2; exit 2 ;;
    esac
done

if [[ " ${platforms[*]} " == *" xvfb "* ]]; then
    bash tools/deps.sh bench
else
    bash tools/deps.sh
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABLION_BENCH=ON >/dev/null
benches=(keystroke startup files recovery commandline)
cmake --build build-bench --target "${benches[@]/#/bench-}"

bin=build-bench/bench
log=$(mktemp)
# Qt wants a runtime folder of the user's own: a fresh one for the run.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$log" "$XDG_RUNTIME_DIR"' EXIT

for p in "${platforms[@]}"; do
    if [ "$p" = offscreen ]; then
        for b in "${benches[@]}"; do
            echo "== $b ($p)" | tee -a "$log"
            QT_QPA_PLATFORM=offscreen "$bin/bench-$b" | tee -a "$log"
        done
    else
        # One X server for all; its screen is a common desktop's, at 24 bits a pixel.
        QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
            bash -c 'bin=$0
                     for b in "$@"; do
                         echo "== $b (xvfb)"
                         "$bin/bench-$b" || exit 1
                     done' "$bin" "${benches[@]}" | tee -a "$log"
    fi
done

echo
echo "== ratios"
awk '/^== / { where = substr($0, 4) } /( ratio|wait).*\(target/ { print where ": " $0 }' "$log"
