#!/usr/bin/env bash
# Checks that every include in src/ points down a layer; prints each one that does not and fails.
#   tools/layers.sh [SRC]      (SRC defaults to the src/ folder beside this script)
#
# The layers, lowest first: controls, plan, schemes, windows, files, then every other folder (the
# feature folders, which sit above all of these). A folder's ui/ sits above its core and below the
# next folder's ui/; a core file never includes a ui/ file. A file may include files of its own
# folder and of any folder below it. Feature folders may use one another, but never both ways.
# src/main.cpp is the program itself and may include anything.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/../src" && pwd)}"

rank() { # the layer of folder $1 (a first-level folder of src/)
    case "$1" in
    controls) echo 0 ;;
    plan) echo 1 ;;
    schemes) echo 2 ;;
    windows) echo 3 ;;
    files) echo 4 ;;
    *) echo 5 ;;
    esac
}

bad=0
count=0
declare -A uses # "A B" for feature folders A including B
while IFS= read -r file; do
    rel="${file#"$src"/}"
    from="${rel%%/*}"
    [ "$from" = "$rel" ] && continue # src/main.cpp and the build files
    fromUi=0
    [[ "$rel" == "$from"/ui/* ]] && fromUi=1
    while IFS= read -r target; do
        to="${target%%/*}"
        [ -d "$src/$to" ] || continue # a header of Qt or of the system
        count=$((count + 1))
        toUi=0
        [[ "$target" == "$to"/ui/* ]] && toUi=1
        reason=""
        if [ "$fromUi" = 0 ] && [ "$toUi" = 1 ]; then
            reason="a core file includes a ui/ file"
        elif [ "$from" != "$to" ]; then
            rf=$(rank "$from")
            rt=$(rank "$to")
            if [ "$rt" -gt "$rf" ]; then
                reason="$to is above $from"
            elif [ "$rt" = "$rf" ]; then
                uses["$from $to"]=1
                [ -n "${uses["$to $from"]:-}" ] && reason="$from and $to include each other"
            fi
        fi
        if [ -n "$reason" ]; then
            echo "src/$rel: #include \"$target\": $reason"
            bad=$((bad + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$bad" -gt 0 ]; then
    echo "layers: $bad of $count includes point up"
    exit 1
fi
echo "layers: all $count includes point down"
