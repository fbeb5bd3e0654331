#!/usr/bin/env bash
# The scheme file type on a desktop: installed into a temporary prefix, the shared-mime-info
# database there knows "*.met" as application/x-tablion-scheme with its comments and icon, and
# the program's desktop entry is registered to open it.
#   bash mime.sh BUILD_DIR
set -uo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
type=application/x-tablion-scheme
id=io.github.tablion.Tablion

cmake --install "$build" --prefix "$tmp/usr" >/dev/null || {
    echo "FAIL: cmake --install" >&2
    exit 1
}
share=$tmp/usr/share
# Only the temporary prefix is asked, besides the system's own types; its program is found first.
export XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$share:/usr/share XDG_CONFIG_HOME=$tmp/config
export XDG_CONFIG_DIRS=$tmp/config HOME=$tmp PATH=$tmp/usr/bin:$PATH
# What the system's triggers run when a package brings such files.
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"
[ -f "$share/icons/hicolor/scalable/mimetypes/application-x-tablion-scheme.svg" ] ||
    fail "no icon for the type"
grep -q "^MimeType=$type;$" "$share/applications/$id.desktop" || fail "the entry lacks MimeType"
grep -q "^Exec=tablion %f$" "$share/applications/$id.desktop" || fail "the entry lacks Exec %f"

printf '1#2#3#\r\n' >"$tmp/plan.met"
printf 'plain\n' >"$tmp/notes.txt"
info=$(gio info -a standard::content-type,standard::icon "$tmp/plan.met") || fail "gio info"
grep -q "standard::content-type: $type$" <<<"$info" || fail "plan.met is not $type: $info"
grep -q "application-x-tablion-scheme" <<<"$info" || fail "plan.met lacks its icon: $info"
grep -q "standard::content-type: text/plain$" <<<"$(gio info -a standard::content-type \
    "$tmp/notes.txt")" || fail "notes.txt is no longer text/plain"

# Its comments, in English and in Russian, as the database holds them.
xml=$share/mime/application/x-tablion-scheme.xml
grep -q "<comment>Tablion course scheme</comment>" "$xml" || fail "no English comment"
grep -q '<comment xml:lang="ru">Схема курса Таблиона</comment>' "$xml" || fail "no Russian comment"

# The program is among the applications for the type: a double click offers it.
apps=$(gio mime "$type" 2>&1) || true
grep -q "$id.desktop" <<<"$apps" || fail "no application for $type: $apps"

exit $failed
