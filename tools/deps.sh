#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing.
#   tools/deps.sh          building and running the program (tools/run.sh)
#   tools/deps.sh test     that, and what the tests use besides (tools/test.sh)
#   tools/deps.sh fuzz     that, and clang with its fuzzing runtime (fuzz/run.sh)
#   tools/deps.sh dist     that, and the packaging tools and validators (dist/check.sh)
#   tools/deps.sh bench    that, and Xvfb and the XTest headers (bench/run.sh under Xvfb), and
#                          valgrind (callgrind's split of a benchmark's instructions)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-paratype qt6-translations-l10n
    libical-dev libxlsxwriter-dev
)
for task in "$@"; do
    case $task in
    test)
        packages+=(shared-mime-info libglib2.0-bin desktop-file-utils qpdf poppler-utils
            python3-openpyxl strace)
        ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    dist) packages+=(desktop-file-utils appstream dpkg-dev file lintian binutils) ;;
    bench) packages+=(xvfb xauth qt6-qpa-plugins libxtst-dev valgrind) ;;
    *)
        echo "tools/deps.sh: unknown task '$task' (test, fuzz, dist or bench)" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
