#!/bin/sh
# as_nobody.sh SETPRIV BINARY ARG...: runs a test binary once more as nobody,
# since root is never denied a file. When nobody cannot reach the binary (a
# build tree under /root, say), a copy runs from a fresh folder of its own.
# Exits 77 (skipped) only when not root: the ordinary run covers it then.
setpriv=$1 binary=$2
shift 2
if [ "$(id -u)" != 0 ]; then
  echo "not root: the ordinary run covers this"
  exit 77
fi
as_nobody() { "$setpriv" --reuid=nobody --regid=nogroup --clear-groups "$@"; }
place=
if ! as_nobody test -x "$binary"; then
  place=$(mktemp -d) || exit 1
  trap 'rm -rf "$place"' EXIT
  name=$(basename "$binary")
  cp "$binary" "$place/$name" && chmod 755 "$place" "$place/$name" || exit 1
  echo "nobody cannot reach $binary; running a copy from $place"
  binary=$place/$name
  as_nobody test -x "$binary" || { echo "nobody cannot run the copy either"; exit 1; }
fi
# A working folder nobody can enter, whatever the caller's.
cd "${place:-/}" || exit 1
as_nobody "$binary" "$@"
