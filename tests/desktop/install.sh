#!/usr/bin/env bash
# The install from a build tree: whatever it copies out of the build is made by the program's own
# target (the one tools/run.sh builds), and an install straight into a prefix updates the MIME
# and desktop databases there, while one staged under DESTDIR (a package build) leaves them alone.
#   bash install.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Every file the install copies out of the build folder that a build step makes is made on the
# way to the program's own target.
made=$(find "$build" -name cmake_install.cmake -not -path "*/_CPack_Packages/*" -exec \
    grep -h "file(INSTALL" {} + | grep -oE "\"$build/[^\"]+\"" | tr -d '"' | sort -u)
[ -n "$made" ] || fail "no file of the build is installed"
if [ -f "$build/build.ninja" ]; then
    outputs=$(ninja -C "$build" -t targets all | sed 's/: .*//')
    commands=$(ninja -C "$build" -t commands tablion)
    for file in $made; do
        relative=${file#"$build"/}
        grep -qxF -e "$file" -e "$relative" <<<"$outputs" || continue
        grep -qE "(-o|>) *($relative|$(basename "$relative"))( |$)" <<<"$commands" ||
            fail "building the target tablion does not make $relative, which the install copies"
    done
fi

# Straight into a prefix, stripped, as the README says.
cmake --install "$build" --prefix "$tmp/prefix" --strip >"$tmp/log" 2>&1 ||
    fail "cmake --install --strip: $(cat "$tmp/log")"
share=$tmp/prefix/share
if command -v update-mime-database >/dev/null; then
    [ -s "$share/mime/mime.cache" ] || fail "the MIME database of the prefix was not updated"
    grep -q "application/x-tablion-scheme" "$share/mime/globs2" 2>/dev/null ||
        fail "the MIME database of the prefix does not know *.met"
fi
if command -v update-desktop-database >/dev/null; then
    grep -q "^application/x-tablion-scheme=io.github.tablion.Tablion.desktop" \
        "$share/applications/mimeinfo.cache" 2>/dev/null ||
        fail "the desktop database of the prefix does not offer the program for *.met"
fi

# Staged: only the files of the package, no databases.
DESTDIR="$tmp/stage" cmake --install "$build" --prefix /usr >"$tmp/log" 2>&1 ||
    fail "cmake --install with DESTDIR: $(cat "$tmp/log")"
for cache in mime/mime.cache mime/globs2 applications/mimeinfo.cache; do
    [ ! -e "$tmp/stage/usr/share/$cache" ] || fail "a staged install wrote share/$cache"
done

exit $failed
