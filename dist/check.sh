#!/usr/bin/env bash
# Builds a Release tablion in build-dist/, installs it into a staging folder, validates the
# installed desktop entry and AppStream data, builds the Debian package and checks what it holds
# and what it depends on. Run from anywhere; exits non-zero at the first failed check.
set -euo pipefail
cd "$(dirname "$0")/.."

id=io.github.tablion.Tablion
build=build-dist
stage=$build/stage

fail() {
    echo "dist/check.sh: $*" >&2
    exit 1
}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --target tablion

# Installed tree, under the prefix chosen at configure time and under another one given only at
# install time: every path must follow the prefix.
files=(
    bin/tablion
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
)
for prefix in /usr /opt/tablion; do
    rm -rf "$stage"
    DESTDIR="$PWD/$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
    for f in "${files[@]}"; do
        [ -s "$stage$prefix/$f" ] || fail "not installed under $prefix: $f"
    done
    top=${prefix#/}
    leftovers=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name "${top%%/*}" -print -quit)
    [ -z "$leftovers" ] || fail "installed outside $prefix: $leftovers"
done
root=$stage/opt/tablion

file -b "$root/bin/tablion" | grep -q '^ELF .* executable' || fail "bin/tablion is not an executable"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x$size icon"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is not $size x $size"
done

# The pictures the window embeds, at the sizes their controls show them unscaled, and twice that.
images=src/windows/images
for picture in splash:436:270 about:400:204; do
    IFS=: read -r name width height <<<"$picture"
    file -b "$images/$name.jpg" | grep -q "^JPEG image data, .*, ${width}x$height," ||
        fail "$images/$name.jpg is not a ${width} x $height JPEG"
    file -b "$images/$name@2x.jpg" | grep -q "^JPEG image data, .*, $((2 * width))x$((2 * height))," ||
        fail "$images/$name@2x.jpg is not a $((2 * width)) x $((2 * height)) JPEG"
done

# The installed program starts and keeps running (it only ends when its window is closed).
rc=0
QT_QPA_PLATFORM=offscreen timeout 2 "$root/bin/tablion" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "the installed tablion ended by itself with status $rc"

# Validators: any complaint, even a hint, counts as a failure.
out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --no-color \
    "$root/share/metainfo/$id.metainfo.xml" 2>&1) || fail "appstreamcli validate: $out"
echo "$out" | grep -qE "^[EWI]: " && fail "appstreamcli validate: $out"

# The Debian package.
rm -f "$build"/tablion_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tablion_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tablion_*.deb"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do
    grep -qE " \./usr/$f\$" <<<"$contents" || fail "$deb lacks /usr/$f"
done
[ "$(dpkg-deb -f "$deb" Package)" = tablion ] || fail "$deb is not the package tablion"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-paratype qt6-translations-l10n libqt6core6 libqt6widgets6 libc6; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "$deb does not depend on $dep: $depends"
done

echo "dist/check.sh: $deb is complete (Depends: $depends)"
