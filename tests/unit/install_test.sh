#!/usr/bin/env bash
# install_test.sh prefix|destdir BUILD-DIR CONFIGURED-PREFIX BUILT-PROGRAM
# Installs the build into a scratch folder and checks what lands where.
set -uo pipefail

mode=$1 build=$2 configured=$3 program=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL ($mode): $*" >&2
  exit 1
}

case "$mode" in
prefix)
  root=$scratch/root
  cmake --install "$build" --prefix "$root" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
  ;;
destdir)
  root=$scratch/stage$configured
  DESTDIR=$scratch/stage cmake --install "$build" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
  ;;
*) fail "unknown mode" ;;
esac
echo "installed into $root:"
(cd "$root" && find . -type f | sort)

bin=$root/bin/tunewell
entry=$root/share/applications/tunewell.desktop
[ -x "$bin" ] || fail "bin/tunewell is missing or not executable"
[ -f "$entry" ] || fail "share/applications/tunewell.desktop is missing"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"

# The entry starts the installed program and names an icon that is installed.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "${exec_line%% *}" = tunewell ] || fail "Exec= is \"$exec_line\", not the installed tunewell"
icon_name=$(sed -n 's/^Icon=//p' "$entry")
icon=""
for candidate in "$root"/share/icons/hicolor/*/apps/"$icon_name".* "$root"/share/pixmaps/"$icon_name".*; do
  [ -f "$candidate" ] && icon=$candidate && break
done
[ -n "$icon" ] || fail "no installed icon named \"$icon_name\" (share/icons/hicolor or share/pixmaps)"
# One 32 x 32 image of at most 16 colours.
if [[ "$icon" == *.xpm ]]; then
  read -r width height colours _ < <(grep -m1 -o '"[0-9]\+ [0-9]\+ [0-9]\+ [0-9]\+' "$icon" | tr -d '"')
  [ "$width x $height" = "32 x 32" ] || fail "the icon is $width x $height, not 32 x 32"
  [ "$colours" -le 16 ] || fail "the icon has $colours colours, more than 16"
fi

# The program finds its README relative to its own folder, so it finds the
# installed one under any prefix and inside a DESTDIR stage alike.
# Qt keeps the text as UTF-16, hence strings -el.
readme=$({ strings -el "$program"; strings "$program"; } | grep -o '^\.\./.*/README\.md$' | head -n 1)
[ -n "$readme" ] || fail "the program names no README path relative to its folder"
[ -f "$root/bin/$readme" ] || fail "the program looks for bin/$readme, which was not installed"
cmp -s "$root/bin/$readme" "$(dirname "$0")/../../README.md" || fail "the installed README differs from the project's"
echo "PASS ($mode)"
