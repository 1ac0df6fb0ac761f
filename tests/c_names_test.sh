#!/usr/bin/env bash
# Checks that the built library defines and exports every name of the table
# (c_names.txt) under its plain symbol: a function as code, an object as
# data. Arguments: the library, the table.
set -euo pipefail
lib=$1; table=$2
symbols=$(nm -D --defined-only "$lib")
missing=0
while read -r name kind; do
  case "$name" in ''|'#'*) continue ;; esac
  case "$kind" in
    function) want='[TtWi]' ;;
    object) want='[DdBbRrVv]' ;;
    *) echo "c_names.txt: bad kind '$kind' for $name" >&2; exit 2 ;;
  esac
  if ! grep -Eq "^[0-9a-f]+ $want $name(@@[A-Za-z0-9_.]+)?\$" <<<"$symbols"; then
    echo "not exported as a plain $kind symbol: $name" >&2
    missing=1
  fi
done <"$table"
exit $missing
