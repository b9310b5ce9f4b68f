#!/usr/bin/env bash
# install_test.sh prefix|destdir|make BUILD-DIR CONFIGURED-PREFIX BUILT-PROGRAM
# Installs the build into a scratch folder, checks what lands where, then
# uninstalls it and checks that nothing of it is left, the folders it made
# included. make: the Makefile's targets (install_make_test.sh).
set -uo pipefail

mode=$1 build=$2 configured=$3 program=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL ($mode): $*" >&2
  exit 1
}

# make install and make uninstall, as a user runs them after make build.
if [ "$mode" = make ]; then
  . "$(dirname "$0")/install_make_test.sh"
  exit 0
fi

# A folder that was there before, as /usr/local/bin is: it stays.
case "$mode" in
prefix) mkdir -p "$scratch/root/bin" ;;
destdir) mkdir -p "$scratch/stage$configured/bin" ;;
esac

case "$mode" in
prefix)
  root=$scratch/root stage=
  cmake --install "$build" --prefix "$root" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
  ;;
destdir)
  root=$scratch/stage$configured stage=$scratch/stage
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
[ "$icon_name" = tunewell ] || fail "Icon= is \"$icon_name\", not the theme name tunewell"

# The theme's icons: one PNG of each size the desktops ask for, and the SVG.
hicolor=$root/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  png=$hicolor/${size}x${size}/apps/$icon_name.png
  [ -f "$png" ] || fail "no ${size}x${size} icon at ${png#"$root"/}"
  read -r width height < <(identify -format '%w %h\n' "$png")
  [ "$width x $height" = "$size x $size" ] || fail "the ${size}x${size} icon is $width x $height"
done
# The 32-pixel image is the design itself: at most 16 colours.
colours=$(convert "$hicolor/32x32/apps/$icon_name.png" -alpha off -unique-colors -format '%w' info:)
[ "$colours" -le 16 ] || fail "the 32-pixel icon has $colours colours, more than 16"
svg=$hicolor/scalable/apps/$icon_name.svg
[ -f "$svg" ] || fail "no scalable icon at ${svg#"$root"/}"
grep -q '<svg' "$svg" || fail "${svg#"$root"/} is no SVG"
# The SVG is a drawing of shapes, not the 32-pixel picture as a square per
# pixel, and the PNGs of 48 pixels and up are it, drawn at their size.
rects=$(grep -o '<rect' "$svg" | wc -l)
[ "$rects" -le 2 ] || fail "${svg#"$root"/} holds $rects rectangles: a picture of pixels, not a drawing"
grep -Eq '<(path|circle|ellipse)' "$svg" || fail "${svg#"$root"/} draws no path, circle or ellipse"
rsvg-convert -w 32 -h 32 "$svg" -o "$scratch/svg32.png" || fail "the SVG cannot be drawn"
differing=$(compare -metric AE "$scratch/svg32.png" "$hicolor/32x32/apps/$icon_name.png" null: 2>&1 || true)
[ "$differing" != 0 ] || fail "the SVG drawn at 32 pixels is the 32-pixel picture itself"
for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$scratch/svg$size.png" || fail "the SVG cannot be drawn at $size pixels"
  differing=$(compare -metric AE -fuzz 2% "$scratch/svg$size.png" "$hicolor/${size}x${size}/apps/$icon_name.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "the ${size}-pixel PNG is not the SVG drawn at that size ($differing pixels differ)"
done
# The older place for icons keeps the design too.
[ -f "$root/share/pixmaps/$icon_name.xpm" ] || fail "share/pixmaps/$icon_name.xpm is missing"

# The program finds its README relative to its own folder, so it finds the
# installed one under any prefix and inside a DESTDIR stage alike.
# Qt keeps the text as UTF-16, hence strings -el.
readme=$({ strings -el "$program"; strings "$program"; } | grep -o '^\.\./.*/README\.md$' | head -n 1)
[ -n "$readme" ] || fail "the program names no README path relative to its folder"
[ -f "$root/bin/$readme" ] || fail "the program looks for bin/$readme, which was not installed"
cmp -s "$root/bin/$readme" "$(dirname "$0")/../../README.md" || fail "the installed README differs from the project's"

# The translations, where the installed program looks for them (relative to
# its own folder, as the README).
translations=$({ strings -el "$program"; strings "$program"; } | grep -o '^\.\./.*/translations$' | head -n 1)
[ -n "$translations" ] || fail "the program names no translations folder relative to its folder"
for language in de fr; do
  [ -s "$root/bin/$translations/tunewell_$language.qm" ] || fail "bin/$translations/tunewell_$language.qm was not installed"
done

# The software centre's description: valid, and naming the entry installed
# beside it and the installed program.
metainfo=$(find "$root/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
[ "$(printf '%s\n' "$metainfo" | grep -c .)" = 1 ] || fail "expected one metainfo file in share/metainfo, found: ${metainfo:-none}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects ${metainfo#"$root"/}"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/share/applications/$launchable" ] || fail "the metainfo launches \"$launchable\", which is not installed"
grep -q '<binary>tunewell</binary>' "$metainfo" || fail "the metainfo does not name the tunewell binary"
# Both claim the same playlist types: a software centre offers Tunewell for
# what the metainfo names, a file manager opens what the entry names.
entry_types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d' | sort)
metainfo_types=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort)
[ -n "$entry_types" ] || fail "the desktop entry claims no types"
[ "$entry_types" = "$metainfo_types" ] || fail "the desktop entry claims $(echo $entry_types), the metainfo $(echo $metainfo_types)"

# The manual page renders without a complaint and says what the program does.
page=$root/share/man/man1/tunewell.1
[ -f "$page" ] || fail "share/man/man1/tunewell.1 is missing"
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.err") || fail "man cannot render the page"
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man warns about the page"; }
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
  grep -q "^$heading" <<<"$rendered" || fail "the rendered page has no $heading section"
done
grep -q -- '--version' <<<"$rendered" || fail "the page does not describe --version"

# Uninstalling removes every file the install listed, and only those. The
# list leaves DESTDIR out, so uninstall is given the same DESTDIR.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] || fail "cmake --install wrote no install_manifest.txt"
installed=$(cd "$root" && find . -type f | sort)
listed=$(sed "s|^|$stage|; s|^$root/|./|" "$manifest" | sort)
[ "$installed" = "$listed" ] || fail "install_manifest.txt does not list exactly what was installed"
mkdir -p "$root/share/doc/other" && touch "$root/share/doc/other/keep"
DESTDIR=$stage cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1 || { cat "$scratch/uninstall.log"; fail "the uninstall target failed"; }
left=$(cd "$root" && find . -type f | sort)
[ "$left" = ./share/doc/other/keep ] || fail "uninstall left or removed the wrong files: ${left:-nothing}"
# The folders the install made go once empty; one that holds another's file stays.
folders=$(cd "$root" && find . -type d | sort | tr '\n' ' ')
[ "$folders" = ". ./bin ./share ./share/doc ./share/doc/other " ] || fail "uninstall left these folders: $folders"
# A second run has nothing left to do and says so without failing.
DESTDIR=$stage cmake --build "$build" --target uninstall >"$scratch/uninstall2.log" 2>&1 || { cat "$scratch/uninstall2.log"; fail "a second uninstall failed"; }
grep -q 'Already gone' "$scratch/uninstall2.log" || fail "a second uninstall does not say the files are gone"
echo "PASS ($mode)"
