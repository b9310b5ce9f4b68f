#!/usr/bin/env bash
# --help and --version print on standard output and exit 0 with no display;
# an unknown option fails with one line that names it, and a hint.
set -u
program=$1
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>"$err" </dev/null; }
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for option in --version -v; do
  out=$(run "$option"); rc=$?
  [ "$rc" -eq 0 ] || fail "$option: exit status $rc"
  [ "$out" = "Tunewell 1.1" ] || fail "$option printed \"$out\""
  [ ! -s "$err" ] || fail "$option wrote to stderr: $(cat "$err")"
done

for option in --help -h; do
  out=$(run "$option"); rc=$?
  [ "$rc" -eq 0 ] || fail "$option: exit status $rc"
  # The program's name, not the path it was started by.
  grep -q '^Usage: tunewell \[options\] \[FILE\.\.\.\]$' <<<"$out" || fail "$option: no usage line in: $out"
  for word in --help --version FILE; do
    grep -q -- "$word" <<<"$out" || fail "$option does not mention $word"
  done
  [ ! -s "$err" ] || fail "$option wrote to stderr: $(cat "$err")"
done

# A text that could not be written is a failure, and says so.
for option in --help --version; do
  run "$option" >/dev/full; rc=$?
  [ "$rc" -ne 0 ] || fail "$option >/dev/full exited 0"
  grep -q 'No space left on device' "$err" || fail "$option >/dev/full gave no reason: $(cat "$err")"
done

out=$(run --no-such-option); rc=$?
[ "$rc" -ne 0 ] || fail "an unknown option exited 0"
[ -z "$out" ] || fail "an unknown option printed on stdout: $out"
grep -q "no-such-option" "$err" || fail "the error does not name the option: $(cat "$err")"

# Files with no display: the display problem, not a crash.
out=$(run /nonexistent.mp3); rc=$?
[ "$rc" -ne 0 ] || fail "files without a display exited 0"
grep -q '^tunewell: no display' "$err" || fail "no display message: $(cat "$err")"
echo PASS
