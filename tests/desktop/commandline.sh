#!/usr/bin/env bash
# The program's command line, run for real: --help and --version answer without a display, a
# window without a display is refused in one line with status 1 (never Qt's abort), a faulty line
# is refused in one line, Qt's own options still reach Qt, and the exports take names as the bytes
# they are and say the real cause of a failure, and a table or a calendar is written without
# fonts.
#   bash commandline.sh PROGRAM
set -uo pipefail
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The program's settings and its recovery file stay in the temporary folder.
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp")
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Runs a command; sets out, err and rc.
run() {
    out=$("$@" 2>"$tmp/err")
    rc=$?
    err=$(cat "$tmp/err")
}

for option in --help -h; do
    run "${headless[@]}" "$program" "$option"
    [ "$rc" -eq 0 ] || fail "$option: status $rc ($err)"
    [ "$(head -1 <<<"$out")" = "Использование: tablion [ПАРАМЕТРЫ] [ФАЙЛ.met]" ] ||
        fail "$option: $out"
    grep -q -- "--version" <<<"$out" || fail "$option does not name --version"
    [ -z "$err" ] || fail "$option wrote to stderr: $err"
done
run "${headless[@]}" "$program" --version
[ "$rc" -eq 0 ] || fail "--version: status $rc ($err)"
grep -qE '^Таблион [0-9]+\.[0-9]+\.[0-9]+$' <<<"$(head -1 <<<"$out")" || fail "--version: $out"

# No display: one line, status 1.
check_refused() {
    local what=$1 pattern=$2
    [ "$rc" -eq 1 ] || fail "$what: status $rc, not 1 ($err)"
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "$what: not one line: $err"
    grep -q "$pattern" <<<"$err" || fail "$what: $err"
}
run "${headless[@]}" "$program"
check_refused "no display" "^tablion: нет дисплея"
run "${headless[@]}" "$program" "$tmp/plan.met"
check_refused "no display, with a file" "^tablion: нет дисплея"
# A display that is named but not there: Qt's own failure, told in one line as well.
run env -u WAYLAND_DISPLAY DISPLAY=:98.0 XDG_RUNTIME_DIR="$tmp" "$program" -platform xcb
check_refused "an X display that is not there" "^tablion: нет дисплея"

# Faults in the line.
run "${headless[@]}" "$program" --nonsense
check_refused "an unknown option" "^tablion: неизвестный параметр «--nonsense»"
run "${headless[@]}" "$program" a.met b.met
check_refused "two files" "^tablion: лишний аргумент «b.met»"

# The exports by name: names as the bytes they are, an output that is the scheme itself, one
# export a run, and reasons that name the real cause. Each case: what, status, the line on
# standard error ("" for none), then the arguments after --export.
line=""
for i in $(seq 56); do line="$line$([ "$i" -le 3 ] && echo "$i" || echo 0)#"; done
printf '%s10#5#\r\n' "$line" >"$tmp/ok.met"
printf '%s10#5#\r\n' "$line" >"$tmp/cx"$'\xe5\xec\xe0'".met"
printf '%s10#5#\r\nstart=2027-02-29\r\n' "$line" >"$tmp/feb.met"
printf '%s10#5#\r\nstart=3001-01-05\r\n' "$line" >"$tmp/far.met"
# Bytes as random ones are, the same on every run.
for i in $(seq 64); do printf '\x9c\x07\xe2#\x00Z\xff\x10\x81\x02\x7f\x1b%s' "$i"; done >"$tmp/random.met"
printf '%s10#5#\r\n' "$line" | iconv -f ascii -t utf-16 >"$tmp/utf16.met"
ln -s "$tmp/gone/out.csv" "$tmp/into-gone.csv"
ln "$tmp/ok.met" "$tmp/ok-link.met"
long=$(printf 'a%.0s' $(seq 102400))
check_export() {
    local what=$1 status=$2 line=$3
    shift 3
    run "${headless[@]}" "$program" --export "$@"
    [ "$rc" -eq "$status" ] || fail "$what: status $rc, not $status ($err)"
    [ "$err" = "$line" ] || fail "$what: «$err», not «$line»"
}
check_export "a name in an old code page" 0 "" csv "$tmp/cx"$'\xe5\xec\xe0'".met" "$tmp/a.csv"
[ -s "$tmp/a.csv" ] || fail "the export of a name in an old code page wrote nothing"
check_export "an output named in an old code page" 0 "" csv "$tmp/ok.met" "$tmp/o"$'\xe5'".csv"
[ -s "$tmp/o"$'\xe5'".csv" ] || fail "the output's name is not the bytes given"
# A course of two preparations exports whole: a column for each.
printf '%s10#5#\r\nname=Creatine\r\nZinc#%s10#5#\r\n' "$line" "$line" >"$tmp/course.met"
check_export "a course of two preparations" 0 "" csv "$tmp/course.met" "$tmp/course.csv"
grep -q "Неделя;Creatine;Zinc;Всего таб." "$tmp/course.csv" ||
    fail "the course's spreadsheet has no column for each preparation"
check_export "a course of two preparations, printed" 0 "" pdf "$tmp/course.met" "$tmp/course.pdf"
[ "$(qpdf --show-npages "$tmp/course.pdf")" = 3 ] ||
    fail "the course's PDF has not a page for each preparation and the summary after them"
# A line no part of the program reads is told, and the rest exports.
printf '%s10#5#\r\nfoo=bar\r\n' "$line" >"$tmp/unknown.met"
check_export "a line the program does not know" 0 \
    "tablion: Строка 2 файла пропущена: строки «foo=bar» программа не знает." \
    csv "$tmp/unknown.met" "$tmp/unknown.csv"
grep -q "^1;" "$tmp/unknown.csv" || fail "a file with an unknown line exported no days"
check_export "the scheme as its own output" 1 \
    "tablion: Файл «ok.met» не записан: это сам файл схемы, из которого пишется план." \
    csv "$tmp/ok.met" "$tmp/ok.met"
check_export "a link of the scheme as the output" 1 \
    "tablion: Файл «ok-link.met» не записан: это сам файл схемы, из которого пишется план." \
    csv "$tmp/ok.met" "$tmp/ok-link.met"
head -1 "$tmp/ok.met" | grep -q '^1#2#3#' || fail "the scheme was written over"
check_export "two exports" 1 \
    "tablion: параметр «--export» задан больше одного раза: записывается один файл" \
    csv "$tmp/ok.met" "$tmp/b.csv" --export pdf
check_export "two reminders" 1 \
    "tablion: параметр «--remind» задан больше одного раза: записывается один файл" \
    ics "$tmp/ok.met" "$tmp/b.ics" --remind 7:00 --remind 8:00
[ ! -e "$tmp/b.csv" ] && [ ! -e "$tmp/b.ics" ] || fail "a refused line wrote a file"
check_export "an empty output name" 1 "tablion: Файл не записан: не задано имя файла." \
    csv "$tmp/ok.met" ""
check_export "an empty scheme name" 1 "tablion: Схема не открыта: не задано имя файла." \
    csv "" "$tmp/c.csv"
check_export "an output that links into a missing folder" 1 \
    "tablion: Файл «into-gone.csv» не записан: папки «$tmp/gone» нет." \
    csv "$tmp/ok.met" "$tmp/into-gone.csv"
check_export "random bytes" 1 \
    "tablion: Схема не открыта: «random.met» — не файл схемы: в его первой строке есть знаки, которых в файле схемы не бывает." \
    csv "$tmp/random.met" "$tmp/c.csv"
check_export "UTF-16" 1 \
    "tablion: Схема не открыта: «utf16.met» — не файл схемы: в его первой строке есть знаки, которых в файле схемы не бывает." \
    csv "$tmp/utf16.met" "$tmp/c.csv"
check_export "an impossible start date" 1 \
    "tablion: Календарь не записан: даты начала курса «2027-02-29» не бывает: такого дня нет в календаре." \
    ics "$tmp/feb.met" "$tmp/c.ics"
check_export "a start year the calendar cannot hold" 1 \
    "tablion: Календарь не записан: дата начала курса «3001-01-05» вне годов, которые пишутся в календарь: курс может начаться с 1 по 2999 год." \
    ics "$tmp/far.met" "$tmp/c.ics"
check_export "an impossible start date in a table" 0 \
    "tablion: план записан без дат: даты начала курса «2027-02-29» не бывает: такого дня нет в календаре." \
    csv "$tmp/feb.met" "$tmp/feb.csv"
check_export "a name of 100 KB" 1 \
    "tablion: Схема не открыта: имя «${long:0:40}…${long:0:12}.met» слишком длинное для этой файловой системы." \
    csv "$tmp/$long.met" "$tmp/c.csv"
[ ! -e "$tmp/c.csv" ] && [ ! -e "$tmp/c.ics" ] || fail "a refused export wrote a file"
# The calendar and the workbook are written by the writers' module: a program with no module
# where it looks, or one that does not load, refuses them in one line that says so and writes
# nothing, and writes a table and a PDF as before.
printf '%s10#5#\r\nstart=2027-03-01\r\n' "$line" >"$tmp/dated.met"
mkdir "$tmp/alone" "$tmp/broken"
cp "$program" "$tmp/alone/tablion"
cp "$program" "$tmp/broken/tablion"
echo "no module" >"$tmp/broken/libtablion-writers.so"
for kind in ics xlsx; do
    for case in alone broken; do
        run "${headless[@]}" "$tmp/$case/tablion" --export "$kind" "$tmp/dated.met" "$tmp/$case.$kind"
        [ "$rc" -eq 1 ] || fail "$kind without the module ($case): status $rc ($err)"
        if [ "$case" = alone ]; then
            start="tablion: Файл «$case.$kind» не записан: нет модуля экспорта «libtablion-writers.so» (он ищется в папках «$tmp/alone», «"
            end="»); переустановите программу."
        else
            start="tablion: Файл «$case.$kind» не записан: модуль экспорта «$tmp/broken/libtablion-writers.so» не загрузился: "
            end="."
        fi
        [[ "$err" == "$start"*"$end" && "$err" != *$'\n'* ]] ||
            fail "$kind without the module ($case): «$err»"
        [ ! -e "$tmp/$case.$kind" ] || fail "$kind without the module ($case) wrote a file"
    done
done
for kind in csv pdf; do
    run "${headless[@]}" "$tmp/alone/tablion" --export "$kind" "$tmp/dated.met" "$tmp/alone.$kind"
    [ "$rc" -eq 0 ] && [ -s "$tmp/alone.$kind" ] || fail "$kind without the module: status $rc ($err)"
done
# A table, a calendar and a workbook are texts alone: their exports open no font and load no
# platform of Qt's (a PDF, which paints text, needs both).
if strace -f -o /dev/null true 2>/dev/null; then
    # A sanitized build's leak check cannot run under a tracer; the rest of it still does.
    traced=("${headless[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
    for kind in csv ics xlsx; do
        "${traced[@]}" strace -f -qq -e trace=open,openat -o "$tmp/trace" \
            "$program" --export "$kind" "$tmp/dated.met" "$tmp/traced.$kind" 2>/dev/null ||
            fail "the traced $kind export failed"
        opened=$(grep -E '\.(ttf|otf|pfb|pfa|ttc)"|/platforms/' "$tmp/trace" | grep -v ENOENT)
        [ -z "$opened" ] || fail "the $kind export opened fonts or a platform: $(head -3 <<<"$opened")"
    done
    "${traced[@]}" strace -f -qq -e trace=open,openat -o "$tmp/trace" \
        "$program" --export pdf "$tmp/ok.met" "$tmp/traced.pdf" 2>/dev/null
    grep -qE '/platforms/' "$tmp/trace" || fail "the trace did not see the PDF export's platform"
else
    echo "commandline.sh: strace cannot trace here; the exports' fonts are not checked" >&2
fi
# A file-size limit (1 KB) is told as what it is.
out=$( (ulimit -f 1 && "${headless[@]}" "$program" --export pdf "$tmp/ok.met" "$tmp/big.pdf") 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "a size limit: status $rc ($out)"
[ "$out" = "tablion: Файл «big.pdf» не записан: он больше, чем этой программе разрешено записывать (ограничение размера файла)." ] ||
    fail "a size limit: $out"

# Qt's options reach Qt, and the window runs (until it is stopped).
printf '1#2#3#\r\n' >"$tmp/plan.met"
run timeout 3 "$program" -platform offscreen -style Fusion -reverse "$tmp/plan.met"
[ "$rc" -eq 124 ] || fail "the window ended by itself with status $rc: $err"

# The window starts without the libraries of the calendar, the workbook and printing: their
# modules are opened on the first export or print that needs them.
"$program" -platform offscreen "$tmp/plan.met" 2>/dev/null &
pid=$!
for _ in $(seq 50); do
    grep -q libQt6Widgets "/proc/$pid/maps" 2>/dev/null && break
    sleep 0.1
done
sleep 1
mapped=$(grep -oE '[^/]*(libical|libxlsxwriter|libcrypto|libQt6PrintSupport|libtablion-)[^ ]*$' \
    "/proc/$pid/maps" | sort -u)
grep -q libQt6Widgets "/proc/$pid/maps" || fail "the window did not start"
kill "$pid"
wait "$pid" 2>/dev/null
[ -z "$mapped" ] || fail "the started window has mapped $(tr '\n' ' ' <<<"$mapped")"

exit $failed
