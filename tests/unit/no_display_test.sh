#!/usr/bin/env bash
# Without a display the program says so in exactly one line and fails.
set -u
program=$1
check() {
  local what=$1; shift
  local out rc
  out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1 </dev/null)
  rc=$?
  if [ "$rc" -eq 0 ]; then echo "FAIL ($what): exit status 0"; exit 1; fi
  if [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != tunewell:* ]]; then
    echo "FAIL ($what): expected one 'tunewell:' line, got:"; printf '%s\n' "$out"; exit 1
  fi
  echo "ok ($what): $out"
}
check "DISPLAY unset" env -u DISPLAY
# A display number nobody serves.
check "no server" env DISPLAY=:1999
