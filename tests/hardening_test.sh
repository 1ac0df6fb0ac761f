#!/usr/bin/env bash
# Checks the built library for the hardening that set-user-id programs need:
# immediate binding and a read-only relocation segment, the stack protector,
# fortified C library calls (when the build optimises), and no path of the
# build machine's source tree in the texts its exception and log lines carry.
# Arguments: the library, the source tree, "fortify" or "no-fortify".
set -euo pipefail
lib=$1; src=$2; fortify=$3
rc=0
fail() { echo "$lib: $*" >&2; rc=1; }

dynamic=$(readelf -d -W "$lib")
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "no immediate binding (BIND_NOW)"
readelf -l -W "$lib" | grep -q 'GNU_RELRO' || fail "no GNU_RELRO segment"

imports=$(readelf --dyn-syms -W "$lib" | awk '$7 == "UND" {print $8}' | sed 's/@.*//')
grep -qx '__stack_chk_fail' <<<"$imports" || fail "does not import __stack_chk_fail (no stack protector)"
if [ "$fortify" = fortify ]; then
  grep -Ex '__[a-z_0-9]+_chk' <<<"$imports" | grep -qvx '__stack_chk_fail' ||
    fail "imports no fortified __*_chk function"
fi

# __FILE__ texts name paths inside the tree (zarp/sockio.cpp), never the
# directory the library was built in.
rodata=$(readelf -p .rodata "$lib")
if grep -qF "$src/" <<<"$rodata"; then fail "holds source paths under $src/"; fi
grep -qE '(^|[] ])(util|base|zarp)/[A-Za-z0-9_/]+\.(cpp|h)$' <<<"$rodata" ||
  fail "names no source file relative to the tree"
exit $rc
