#!/usr/bin/env bash
# Installs the built library into a temporary prefix and builds a small
# program from the installed files alone, once through pkg-config and once
# through the CMake package, then runs it.
set -euo pipefail
build=$1; src=$2
prefix=$(mktemp -d); work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/x86_64-linux-gnu/pkgconfig"
g++ -o "$work/consumer" "$src/consumer.cpp" $(pkg-config --cflags --libs libzarp) \
    -Wl,-rpath,"$(pkg-config --variable=libdir libzarp)"
"$work/consumer"
cmake -S "$src" -B "$work/cm" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cm" >/dev/null
"$work/cm/consumer"
