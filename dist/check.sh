#!/usr/bin/env bash
# Builds a Release tablion in build-dist/ with Debian's hardening flags, installs it into a
# staging folder, validates the installed desktop entry and AppStream data, builds the Debian
# package, checks what it holds and what it depends on, and runs lintian on it. Run from
# anywhere (it installs the tools it needs); exits non-zero at the first failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh dist

id=io.github.tablion.Tablion
build=build-dist
stage=$build/stage

fail() {
    echo "dist/check.sh: $*" >&2
    exit 1
}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target tablion tablion-docs

# Installed tree, under the prefix chosen at configure time and under another one given only at
# install time: every path must follow the prefix.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
files=(
    bin/tablion
    "$libdir/tablion/libtablion-writers.so"
    "$libdir/tablion/libtablion-printing.so"
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/mime/packages/$id.xml
    share/icons/hicolor/scalable/mimetypes/application-x-tablion-scheme.svg
    share/doc/tablion/copyright
    share/doc/tablion/changelog.gz
    share/man/man1/tablion.1.gz
)
for prefix in /usr /opt/tablion; do
    rm -rf "$stage"
    DESTDIR="$PWD/$stage" cmake --install "$build" --prefix "$prefix" --strip >/dev/null
    for f in "${files[@]}"; do
        [ -s "$stage$prefix/$f" ] || fail "not installed under $prefix: $f"
    done
    top=${prefix#/}
    leftovers=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name "${top%%/*}" -print -quit)
    [ -z "$leftovers" ] || fail "installed outside $prefix: $leftovers"
done
root=$stage/opt/tablion

file -b "$root/bin/tablion" | grep -qE '^ELF .* (pie )?executable' || fail "bin/tablion is not an executable"
readelf -d "$root/bin/tablion" | grep -qE '\((RUNPATH|RPATH)\)' && fail "bin/tablion has a RUNPATH"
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
# What it remembers (its settings, its recovery file) goes into a fresh folder of this run, not
# into the folders of the one who checks.
rc=0
home=$(mktemp -d)
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$root/bin/tablion" >/dev/null 2>&1 || rc=$?
rm -rf "$home"
[ "$rc" -eq 124 ] || fail "the installed tablion ended by itself with status $rc"
# Its help and version need no display.
for option in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/tablion" "$option" >/dev/null ||
        fail "tablion $option fails without a display"
done
# So do the exports, with the libraries they need (libical, libxlsxwriter, Qt's printing) as
# installed; the calendar and the workbook through the writers' module in its installed folder.
plan=$PWD/$build/plan.met
{
    printf '2#1#'
    for _ in $(seq 3 56); do printf '0#'; done
    printf '10#5#\r\nstart=2027-01-04\r\n'
} >"$plan"
for kind in pdf csv ics xlsx; do
    out=$PWD/$build/plan.$kind
    rm -f "$out"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$PWD/$build/home" \
        XDG_CONFIG_HOME="$PWD/$build/home/.config" \
        "$root/bin/tablion" --export "$kind" "$plan" "$out" || fail "tablion --export $kind fails"
    [ -s "$out" ] || fail "tablion --export $kind wrote nothing"
done

# Validators: any complaint, even a hint, counts as a failure.
out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --pedantic --no-net --no-color \
    "$root/share/metainfo/$id.metainfo.xml" 2>&1) || fail "appstreamcli validate: $out"
# The one pedantic hint let through: the component id keeps the capital of its desktop entry's id,
# which the window and the task bars use to match each other.
out=$(grep -vE "^P: $id:[0-9]+: cid-contains-uppercase-letter $id\$" <<<"$out" || true)
echo "$out" | grep -qE "^[EWIP]: " && fail "appstreamcli validate: $out"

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
for dep in fonts-paratype libqt6core6 libqt6widgets6 libqt6printsupport6 libical3 libxlsxwriter4 libc6; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "$deb does not depend on $dep: $depends"
done
grep -q qt6-translations-l10n <<<"$depends" && fail "$deb depends on qt6-translations-l10n"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] ||
    fail "$deb does not recommend qt6-translations-l10n"

# lintian: no error and no warning.
out=$(lintian --tag-display-limit 0 "$deb" 2>&1) || true
echo "$out" | grep -qE "^[EW]: " && fail "lintian: $out"

echo "dist/check.sh: $deb is complete (Depends: $depends)"
