#!/usr/bin/env bash
# Checks the link graph of src/: prints every circle among its folders and fails if there is one.
#   tools/links.sh BUILD_SRC     (BUILD_SRC: the build folder of src/, e.g. build/src)
#
# Where layers.sh reads the includes, this reads the object files: folder A needs folder B when an
# object of A needs a symbol (nm --undefined-only, demangled) that an object of B defines. Each
# folder of src/ counts on its own (course and course/ui are two). Only strong definitions count:
# an inline function or template that many objects hold says nothing about who owns it. The code
# that moc writes is counted with its class's folder (the folder defining the class's other
# symbols); what it needs itself is left out, since it calls the class it belongs to. src/main.cpp
# is the program itself and may need anything.
set -euo pipefail
build="${1:?usage: links.sh BUILD_SRC}"
[ -d "$build/CMakeFiles" ] || { echo "links: no objects under $build" >&2; exit 2; }

# One line per symbol: KIND<TAB>FOLDER<TAB>NAME, KIND being U (needed), D (defined) or M (defined
# by moc's code; FOLDER is then empty).
symbols() {
    local object rel folder kind
    while IFS= read -r object; do
        rel="${object#*/CMakeFiles/*.dir/}"
        case "$rel" in
        */*_autogen/* | *_autogen/*) kind=M folder="" ;;
        */*) kind=D folder="${rel%/*}" ;;
        *) continue ;; # the program's main and what rcc writes
        esac
        [[ "$rel" == .rcc/* ]] && continue
        if [ "$kind" = D ]; then
            nm -C --undefined-only "$object" | sed -n "s|^ *U \(.*\)$|U\t$folder\t\1|p"
        fi
        nm -C --defined-only "$object" | sed -n "s|^[0-9a-f]* [TDBR] \(.*\)$|$kind\t$folder\t\1|p"
    done < <(find "$build/CMakeFiles" -name '*.o' | sort)
}

symbols | awk -F '\t' '
# The class a member belongs to: "ns::Class::f(int) const" and "vtable for ns::Class" give
# "ns::Class".
function classOf(name,   n) {
    sub(/^(vtable|typeinfo|typeinfo name|VTT|construction vtable) for /, "", name)
    sub(/^(non-virtual|virtual) thunk to /, "", name)
    n = index(name, "(")
    if (n > 0) name = substr(name, 1, n - 1)
    if (!match(name, /::[^:]*$/)) return name
    return substr(name, 1, RSTART - 1)
}
$1 == "D" { owner[$3] = $2; classFolder[classOf($3)] = $2; folders[$2] = 1; next }
$1 == "M" { moc[$3] = 1; next }
$1 == "U" { need[++needs] = $2 SUBSEP $3; folders[$2] = 1 }
END {
    for (s in moc)
        if (!(s in owner) && (classOf(s) in classFolder)) owner[s] = classFolder[classOf(s)]
    for (i = 1; i <= needs; ++i) {
        split(need[i], p, SUBSEP)
        a = p[1]; s = p[2]
        if (!(s in owner) || owner[s] == a) continue
        b = owner[s]
        if (!((a, b) in count)) { reach[a, b] = 1; example[a, b] = s }
        count[a, b]++
    }
    for (k in folders) for (i in folders) if ((i, k) in reach)
        for (j in folders) if ((k, j) in reach) reach[i, j] = 1
    bad = 0
    for (a in folders) {
        if (!((a, a) in reach) || (a in done)) continue
        circle = ""
        for (b in folders) if ((a, b) in reach && (b, a) in reach) { circle = circle " " b; done[b] = 1 }
        print "links: a circle among {" substr(circle, 2) "}:"
        split(substr(circle, 2), members, " ")
        for (x in members) for (y in members)
            if ((members[x], members[y]) in count)
                printf "  %s -> %s: %d symbols, e.g. %s\n", members[x], members[y], \
                    count[members[x], members[y]], example[members[x], members[y]]
        bad++
    }
    edges = 0
    for (e in count) edges++
    if (bad) { printf "links: %d circles among the folders of src/\n", bad; exit 1 }
    printf "links: %d links among the folders of src/, no circle\n", edges
}'
