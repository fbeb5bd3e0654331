#!/usr/bin/env bash
# The modules a program opens on the first export or print that needs them, missing: the scenario
# runner, copied alone into a folder of its own, writes the table and the PDF as ever, and refuses
# the calendar, the workbook and the print, each with the module's name and the folders it was
# looked for in; the plan stays as it was.
#   bash modules.sh SCENARIO_RUNNER
set -uo pipefail
runner=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state
export QT_QPA_PLATFORM=offscreen
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

mkdir "$tmp/alone"
cp "$runner" "$tmp/alone/tablion-scenario"
cat >"$tmp/missing.scn" <<SCN
type t(0) 2
click dnk
pick kal 2027-01-06
click ok
export csv $tmp/plan.csv
expect export ""
export pdf $tmp/plan.pdf
expect export ""
export ics $tmp/plan.ics
dump
export xlsx $tmp/plan.xlsx
dump
print $tmp/printed.pdf
dump
expect tabe "2"
SCN
out=$("$tmp/alone/tablion-scenario" "$tmp/missing.scn" 2>"$tmp/err") || fail "the script failed: $(cat "$tmp/err")"
[ -s "$tmp/plan.csv" ] && [ -s "$tmp/plan.pdf" ] || fail "the table or the PDF was not written"
for f in plan.ics plan.xlsx printed.pdf; do
    [ ! -e "$tmp/$f" ] || fail "$f was written without its module"
done
mapfile -t messages < <(python3 -c '
import json, sys
for line in sys.stdin:
    line = line.strip()
    if line.startswith("{"):
        print(json.loads(line)["export"])
' <<<"$out")
looked="(он ищется в папках «$tmp/alone», «"
expected=(
    "Файл «plan.ics» не записан: нет модуля экспорта «libtablion-writers.so» $looked"
    "Файл «plan.xlsx» не записан: нет модуля экспорта «libtablion-writers.so» $looked"
    "Файл «printed.pdf» не записан: нет модуля печати «libtablion-printing.so» $looked"
)
[ ${#messages[@]} -eq 3 ] || fail "the dumps: ${messages[*]}"
for i in 0 1 2; do
    [[ "${messages[$i]:-}" == "${expected[$i]}"*"»); переустановите программу." ]] ||
        fail "«${messages[$i]:-}», not «${expected[$i]}…»"
done

exit $failed
