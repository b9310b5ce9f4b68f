# Sourced by install_test.sh for its make mode: the Makefile's install and
# uninstall, run as root after a build by a plain user (nobody, when the suite
# runs as root; otherwise the suite's own user does both). Neither may build
# or leave a file in the build folder that its owner cannot write, and
# uninstall must leave the stage as it was. Uses scratch, build, program and
# fail from install_test.sh.
src=$(cd "$(dirname "$0")/../.." && pwd)
plain=$scratch/build
mkdir "$plain" || fail "cannot make the user's build folder"
as_builder() { "$@"; }
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing"
  as_builder() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  chmod 755 "$scratch"
  chown nobody:nogroup "$plain"
fi

# The user's build folder: configured as the user; the files that the install
# takes from a build folder are the ones this suite built, copied in as the user.
as_builder cmake -S "$src" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNEWELL_TESTS=OFF \
  >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "the user's build folder cannot be configured"; }
# (one file(INSTALL ...) may name its files on the lines that follow it)
find "$plain" -name cmake_install.cmake -exec awk '/file\(INSTALL/ { on = 1 } on { print } on && /\)/ { on = 0 }' {} + \
  | grep -o "\"$plain/[^\"]*\"" | tr -d '"' \
  | sort -u | while read -r built; do
  [ -e "$built" ] && continue
  from=$build/${built#"$plain"/}
  [ -f "$from" ] || fail "the install takes $built, and the suite's build has no ${from#"$build"/}"
  as_builder mkdir -p "$(dirname "$built")" && cat "$from" | as_builder tee "$built" >/dev/null \
    && as_builder chmod --reference="$from" "$built" || fail "cannot copy ${from#"$build"/} into the user's build"
done || exit 1
owner=$(stat -c %U "$plain")
find "$plain" -mindepth 1 -printf '%p %s %T@\n' | sort >"$scratch/before"

stage=$scratch/stage
root=$stage/usr/local
mkdir -p "$root/bin" # there before, as /usr/local/bin is
run_make() {
  DESTDIR=$stage make -C "$src" --no-print-directory "$@" RELEASE_DIR="$plain" >"$scratch/make.log" 2>&1 \
    || { cat "$scratch/make.log"; fail "make $* failed"; }
}
run_make install
[ -x "$root/bin/tunewell" ] || fail "make install put no program in bin"
grep -q "ninja\|Building" "$scratch/make.log" && { cat "$scratch/make.log"; fail "make install built something"; }

# In the build folder only the two lists are new, and they are the user's.
find "$plain" -mindepth 1 -printf '%p %s %T@\n' | sort >"$scratch/after"
changed=$(comm -13 "$scratch/before" "$scratch/after" | cut -d' ' -f1 | sed "s|^$plain/||" | sort | tr '\n' ' ')
[ "$changed" = "install_folders.txt install_manifest.txt " ] || fail "make install wrote into the build folder: $changed"
others=$(find "$plain" ! -user "$owner" -printf '%P ')
[ -z "$others" ] || fail "make install left files in the build folder that $owner does not own: $others"

run_make uninstall
left=$(cd "$stage" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./usr ./usr/local ./usr/local/bin " ] || fail "make uninstall left: $left"
find "$plain" -mindepth 1 -printf '%p %s %T@\n' | sort >"$scratch/after2"
cmp -s "$scratch/after" "$scratch/after2" || fail "make uninstall wrote into the build folder: $(comm -13 "$scratch/after" "$scratch/after2" | cut -d' ' -f1)"
others=$(find "$plain" ! -user "$owner" -printf '%P ')
[ -z "$others" ] || fail "make uninstall left files that $owner does not own: $others"

# Installing twice and uninstalling once still takes away the folders made.
run_make install
run_make install
run_make uninstall
left=$(cd "$stage" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./usr ./usr/local ./usr/local/bin " ] || fail "after two installs make uninstall left: $left"

# Without a build, install says what to do and installs nothing.
if DESTDIR=$stage make -C "$src" --no-print-directory install RELEASE_DIR="$scratch/none" >"$scratch/none.log" 2>&1; then
  fail "make install without a build succeeded"
fi
grep -q "Run 'make build' as yourself first" "$scratch/none.log" || { cat "$scratch/none.log"; fail "make install without a build does not say what to do"; }
[ ! -e "$scratch/none" ] || fail "make install without a build made the build folder"
echo "PASS (make, built by $owner)"
