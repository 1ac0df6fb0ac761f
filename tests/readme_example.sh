#!/usr/bin/env bash
# Builds the example of README.md (the code block between the
# "readme-example" markers) against the library installed into a temporary
# prefix, then runs it against a stand-in daemon on a socket of its own,
# with a configuration file of its own that sends the log to a file there:
# once for a user the daemon knows, once for a verdict of "not joined".
# Arguments: the build directory, README.md, the stand-in daemon program.
set -euo pipefail
build=$1; readme=$2; daemon=$3
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

awk '/<!-- readme-example: end -->/ { inside = 0 }
     inside && !/^```/ { print }
     /<!-- readme-example: begin -->/ { inside = 1 }' "$readme" >"$work/example.cpp"
[ -s "$work/example.cpp" ] || { echo "no readme-example block in $readme" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig:$work/prefix/lib/x86_64-linux-gnu/pkgconfig"
g++ -std=c++17 -Wall -Werror -o "$work/example" "$work/example.cpp" \
    $(pkg-config --cflags --libs libzarp) -Wl,-rpath,"$(pkg-config --variable=libdir libzarp)"

printf 'logger.destination: %s\nlog: INFO\nzarp.timeout: 10\n' "$work/example.log" >"$work/example.conf"

# The daemon is stopped on the way out, and stops by itself should this
# script be killed: its standard input closes.
coproc standin { exec "$daemon" "$work/daemon.sock"; }
pid=$standin_PID
read -r -t 30 ready <&"${standin[0]}" || { echo "the stand-in daemon did not start" >&2; exit 1; }
[ "$ready" = ready ]

out=$("$work/example" "$work/daemon.sock" "$work/example.conf" alice)
echo "$out"
[ "$out" = "alice: uid 1001 gid 1001 home /home/alice shell /bin/bash" ]

rc=0; out=$("$work/example" "$work/daemon.sock" "$work/example.conf" bob) || rc=$?
echo "$out"
[ $rc -eq 2 ]
[ "$out" = "bob: User not found (this host is not joined to a domain)" ]

grep -q 'looking up alice' "$work/example.log" || { echo "no log line in $work/example.log" >&2; exit 1; }
