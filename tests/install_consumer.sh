#!/usr/bin/env bash
# Installs the built library into a temporary prefix and builds a small
# program from the installed files alone: through pkg-config at C++17 and at
# C++20 (the program's own -std stands, whatever pkg-config adds after it),
# and through the CMake package at both; then runs each.
set -euo pipefail
build=$1; src=$2
prefix=$(mktemp -d); work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/x86_64-linux-gnu/pkgconfig"
cflags=$(pkg-config --cflags libzarp)
case " $cflags " in
  *" -std="*) echo "pkg-config --cflags libzarp sets the language standard: $cflags" >&2; exit 1 ;;
esac
libdir=$(pkg-config --variable=libdir libzarp)
for std in 17 20; do
  want=$([ $std = 17 ] && echo 201703L || echo 202002L)
  g++ -std=c++$std -DCONSUMER_CPLUSPLUS=$want -o "$work/consumer$std" "$src/consumer.cpp" \
      $(pkg-config --cflags --libs libzarp) -Wl,-rpath,"$libdir"
  "$work/consumer$std"
  cmake -S "$src" -B "$work/cm$std" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_STANDARD=$std \
      -DCONSUMER_CPLUSPLUS=$want >/dev/null
  cmake --build "$work/cm$std" >/dev/null
  "$work/cm$std/consumer"
done
