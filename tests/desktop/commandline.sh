#!/usr/bin/env bash
# The program's command line, run for real: --help and --version answer without a display, a
# window without a display is refused in one line with status 1 (never Qt's abort), a faulty line
# is refused in one line, and Qt's own options still reach Qt.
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

# Qt's options reach Qt, and the window runs (until it is stopped).
printf '1#2#3#\r\n' >"$tmp/plan.met"
run timeout 3 "$program" -platform offscreen -style Fusion -reverse "$tmp/plan.met"
[ "$rc" -eq 124 ] || fail "the window ended by itself with status $rc: $err"

exit $failed
