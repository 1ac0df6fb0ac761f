#!/usr/bin/env bash
# Every symbol the library exports carries the version node LIBZARP_1, and
# the SONAME is libzarp.so.<major>. The exceptions are random, rand, srandom
# and srand, which take the C library's place and carry its version of them
# (GLIBC_*). Arguments: the library, the major version.
set -euo pipefail
lib=$1; major=$2
readelf -d -W "$lib" | grep -q "Library soname: \[libzarp.so.$major\]" ||
  { echo "$lib: SONAME is not libzarp.so.$major" >&2; exit 1; }
# objdump -T: address, flags, section, size, version, name; defined symbols
# only (the version node's own definition among them).
table=$(objdump -T "$lib" | awk '/^[0-9a-f]+ / && $0 !~ /\*UND\*/')
[ -n "$table" ] || { echo "$lib: no exported symbols found" >&2; exit 1; }
bad=$(grep -Ev '[[:space:]]LIBZARP_1[[:space:]]+[^[:space:]]+$' <<<"$table" |
      grep -Ev '[[:space:]]GLIBC_[0-9.]+[[:space:]]+(random|rand|srandom|srand|GLIBC_[0-9.]+)$' || true)
if [ -n "$bad" ]; then
  echo "$lib: exported without the version LIBZARP_1:" >&2
  head -n 20 <<<"$bad" >&2
  echo "($(wc -l <<<"$bad") in all)" >&2
  exit 1
fi
