#!/usr/bin/env bash
# install_translations_test.sh BUILD-DIR TEMPLATE
# Builds the translation template afresh and checks it holds the marked texts.
set -uo pipefail

build=$1 template=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -f "$template"
cmake --build "$build" --target tunewell_lupdate || fail "the tunewell_lupdate target failed"
[ -s "$template" ] || fail "no template at $template"
# A template: no language of its own, every translation still to be done.
grep -q '<TS version=' "$template" || fail "the template is no Qt .ts file"
! grep -q 'language=' "$template" || fail "the template names a language"
! grep -q '<translation>' "$template" || fail "the template holds a finished translation"
# Texts from several places, each in its own context: both windows, the
# finder, a message of the playlist code and of the platform code, a dialog
# filter, the open dialog's extra file type, a caption of the copy dialog, an
# item of the playlist's menu, a refusal of a file handed over at start, the
# command line's help, an undo step's label and the UTF-8 playlist type.
# Each line: the context, a tab, the text as the program shows it.
while IFS=$'\t' read -r context text; do
  # As the .ts file writes it.
  xml=$(printf '%s' "$text" | sed -e 's/&/\&amp;/g' -e "s/'/\&apos;/g" -e 's/"/\&quot;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g')
  awk -v c="<name>$context</name>" -v t="<source>$xml</source>" '
    index($0, "<context>") { here = 0 }
    index($0, c) { here = 1 }
    here && index($0, t) { found = 1 }
    END { exit !found }' "$template" || fail "\"$text\" is not in the $context context"
done <<'EOF_TEXTS'
frmmain	Play List
frmconfig	Mp3 Player Location
FindFile	You've filled the list box. Abandoning search...
playlist::M3u	%1 could not be read (%2).
platform::Process	the file is not marked as executable
frmconfig	Exe Files (*.exe) | *.exe
platform::FileDialogs	Programs
app::CopyDialog	&Number the files in playlist order
frmmain	Make Paths Absolute
frmmain	%1 is a folder; folders are not added.
app::CommandLine	Shows this help and exits.
playlist::Editor	Drop
playlist::M3u	m3u8 Files (*.m3u8)|*.m3u8
app::Startup	tunewell: %1; a later start will open a window of its own.
frmconfig	Tunewell could not save its options to %1 (%2).
frmmain	You must set your Mp3 player Location.
EOF_TEXTS
echo "PASS: $(grep -c '<message' "$template") texts in $template"
