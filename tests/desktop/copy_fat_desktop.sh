#!/usr/bin/env bash
# A playlist whose file names FAT refuses, copied through the real dialog onto
# a FAT image mounted with fusefat, which takes only ASCII names: accented,
# Japanese and emoji names go under their plain forms. The card is unmounted
# and mounted again, the list and every file are read back and compared, and
# Debian's mpv plays the list from the card.
#   copy_fat_desktop.sh PATH-OF-COPY-HOST
set -euo pipefail
source "$TUNEWELL_DESKTOP_LIB"

host=$1
work=$TUNEWELL_TEST_DIR
skip() { echo "SKIP: $*"; exit 77; }
[ -c /dev/fuse ] || skip "no /dev/fuse here"
command -v fusefat >/dev/null || skip "fusefat is not installed (Debian fusefat)"
command -v mkfs.vfat >/dev/null || command -v /usr/sbin/mkfs.vfat >/dev/null || skip "mkfs.vfat is not installed (Debian dosfstools)"
command -v fusermount >/dev/null || skip "fusermount is not installed"
mkfs=$(command -v mkfs.vfat || echo /usr/sbin/mkfs.vfat)

card=$work/card
image=$work/card.img
mkdir -p "$card" "$work/music"
truncate -s 32M "$image"
"$mkfs" "$image" >/dev/null
mount_card() {
  fusefat -o rw+ "$image" "$card" >"$work/fusefat.out" 2>&1 || skip "fusefat cannot mount here: $(tail -n 1 "$work/fusefat.out")"
  dt_wait 10 grep -q " $card fuse.fusefat " /proc/mounts || dt_fail "the card did not appear in the mount table"
}
unmount_card() { fusermount -u -z "$card" 2>/dev/null || true; }
trap unmount_card EXIT
mount_card

dt_step "A playlist of names FAT refuses"
# source name | name on the card
names=(
  'AC:DC - Back?.mp3|AC_DC - Back_.mp3'
  'What "If" <Live>.mp3|What _If_ _Live_.mp3'
  'Pipe|Star*.mp3|Pipe_Star_.mp3'
  'a\b.mp3|a_b.mp3'
  'a:b.mp3|a_b (2).mp3'
  'Plain Song.mp3|Plain Song.mp3'
  'Notes. . .|Notes'
  # fusefat refuses every name that is not ASCII: these go under plain forms,
  # the clash rule kept.
  '¿Qué?.mp3|_Que_.mp3'
  'Café Müller.mp3|Cafe Muller (2).mp3'
  'Cafe Muller.mp3|Cafe Muller.mp3'
  '日本の歌.mp3|____.mp3'
  '😀 Smile.mp3|_ Smile.mp3'
  'Ça va ❤️.mp3|Ca va _.mp3'
)
list=$work/music/list.m3u
printf '#EXTM3U\r\n' >"$list"
i=0
for pair in "${names[@]}"; do
  source=${pair%|*}
  # A short MP3 of its own for each, for mpv to play.
  espeak-ng -w "$work/music/say.wav" "song $i"
  lame --quiet "$work/music/say.wav" "$work/music/$source"
  printf '#EXTINF:%d,Song %d\r\n%s\r\n' "$i" "$i" "$source" >>"$list"
  i=$((i + 1))
done
rm "$work/music/say.wav"

dt_step "Copy through the dialog"
dt_wait_no_window "Copy Playlist and Files" 10 || dt_fail "a copy dialog of an earlier test is open"
"$host" "$list" >"$work/host.out" 2>&1 &
pid=$!
dt_show_output_on_failure "$work/host.out"
trap 'dt_show_output; unmount_card' EXIT
dialog=$(dt_wait_window "Copy Playlist and Files") || dt_fail "no copy dialog"
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 -- "$card"
xdotool key Return
dt_wait 60 test -s "$card/playlist.m3u" || dt_fail "no playlist on the card"
two_windows() { [ "$(dt_windows "Copy Playlist and Files" | wc -l)" -ge 2 ]; }
dt_wait 20 two_windows || dt_fail "no message at the end of the copy"
xdotool key Return
dt_wait_exit "$pid" 20 || dt_fail "the host did not end after the message"

dt_step "Unmount, mount again, read everything back"
fusermount -u "$card"
dt_wait 10 sh -c "! grep -q ' $card ' /proc/mounts" || dt_fail "the card did not go"
[ -z "$(ls -A "$card")" ] || dt_fail "files seen while the card is out"
mount_card

{ printf '#EXTM3U\r\n'; i=0
  for pair in "${names[@]}"; do printf '#EXTINF:%d,Song %d\r\n%s\r\n' "$i" "$i" "${pair##*|}"; i=$((i + 1)); done
  } >"$work/expected.m3u"
cmp -s "$work/expected.m3u" "$card/playlist.m3u" || dt_fail "the list on the card is: $(cat -A "$card/playlist.m3u")"
for pair in "${names[@]}"; do
  cmp "$work/music/${pair%|*}" "$card/${pair##*|}" || dt_fail "${pair##*|} on the card differs from its source"
done
leftovers=$(ls -A "$card" | grep -c '^\.tunewell' || true)
[ "$leftovers" = 0 ] || dt_fail "temporary files left on the card"
[ "$(ls -A "$card" | wc -l)" = $((${#names[@]} + 1)) ] || dt_fail "the card holds: $(ls -A "$card")"

dt_step "mpv plays the list from the card"
dt_mpv_home "$work/mpv" "$work/mpv.log"
MPV_HOME=$work/mpv /usr/bin/mpv "$card/playlist.m3u" >"$work/mpv.out" 2>&1 &
mpv=$!
dt_wait_exit "$mpv" 90 || dt_fail "mpv did not end"
[ "$DT_STATUS" = 0 ] || dt_fail "mpv ended with status $DT_STATUS: $(tail -n 5 "$work/mpv.out")"
for pair in "${names[@]}"; do
  dt_wait 10 dt_in_mpv_log "Playing: $card/${pair##*|}" || dt_fail "mpv did not play ${pair##*|}"
done
played=$(grep -c "\[cplayer\] Playing:" "$work/mpv.log" || true)
[ "$played" = ${#names[@]} ] || dt_fail "mpv played $played entries: $(grep -F Playing: "$work/mpv.log")"
grep -q "AO: \[null\]" "$work/mpv.log" || dt_fail "mpv opened no audio output: was nothing decoded?"
grep -F "[cplayer] Playing:" "$work/mpv.log"

# A rename fusefat refuses drops the file and leaks its clusters: no copy
# may have gone that way.
unmount_card
trap - EXIT
dt_wait 10 sh -c "! grep -q ' $card ' /proc/mounts" || dt_fail "the card did not go"
fsck=$(command -v fsck.vfat || echo /usr/sbin/fsck.vfat)
"$fsck" -n "$image" >"$work/fsck.out" 2>&1 || dt_fail "the card's file system is damaged: $(cat "$work/fsck.out")"
! grep -qi "reclaim\|lost" "$work/fsck.out" || dt_fail "clusters lost on the card: $(cat "$work/fsck.out")"
echo "PASS"
