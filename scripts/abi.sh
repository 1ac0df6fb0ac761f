#!/usr/bin/env bash
# Checks the ABI of the built library against the baseline kept in
# abi/libzarp.abi (abidw output).
#   scripts/abi.sh [BUILD]           abidiff against the baseline: additions
#                                    pass; a change that breaks programs
#                                    built against the baseline fails
#   scripts/abi.sh --update [BUILD]  renews the baseline from the built library
# BUILD is the build directory (build/ by default), built with debug
# information (RelWithDebInfo). An incompatible change takes a new SONAME
# (the major version in CMakeLists.txt) and a renewed baseline in the same
# commit.
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
build=${1:-build}
lib="$build/libzarp.so"
baseline=abi/libzarp.abi
[ -e "$lib" ] || { echo "$lib not built (cmake --build $build --target zarp)" >&2; exit 2; }
command -v abidw >/dev/null || { echo "abidw not found: apt-get install abigail-tools" >&2; exit 2; }

if [ $update = 1 ]; then
  abidw --no-corpus-path --no-show-locs --out-file "$baseline" "$lib"
  echo "ABI baseline renewed: $baseline"
  exit 0
fi

rc=0
abidiff --no-added-syms "$baseline" "$lib" || rc=$?
# abidiff's exit status is a bit set: 1 error, 2 usage error, 4 ABI
# change, 8 incompatible change. A compatible change (4 alone) passes.
if (( rc & 3 )); then echo "abidiff failed (status $rc)" >&2; exit 1; fi
if (( rc & 8 )); then
  echo "Incompatible ABI change against $baseline. Either keep the interface," >&2
  echo "or raise the major version (a new SONAME) and renew the baseline in the same" >&2
  echo "commit: scripts/abi.sh --update" >&2
  exit 1
fi
if (( rc & 4 )); then echo "Compatible ABI change against $baseline (not an error)."; fi
echo "ABI check passed against $baseline"
