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
# Texts of both windows, each in its own context.
for pair in 'frmmain:Play List' 'frmconfig:Mp3 Player Location'; do
  context=${pair%%:*} text=${pair#*:}
  awk -v c="<name>$context</name>" -v t="<source>$text</source>" '
    index($0, "<context>") { here = 0 }
    index($0, c) { here = 1 }
    here && index($0, t) { found = 1 }
    END { exit !found }' "$template" || fail "\"$text\" is not in the $context context"
done
echo "PASS: $(grep -c '<message' "$template") texts in $template"
