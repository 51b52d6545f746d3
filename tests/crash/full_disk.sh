#!/usr/bin/env bash
# A full disk: the game's folder on a 200 KB tmpfs holding an old save of
# 100 KB, and the program folder's Temp on a full one. The new save cannot be
# written: the player says so with the system's words, close() gives 0, the
# old save stays whole, and the page still starts though its start-up script
# cannot be stored. Needs root to mount; exits 77 (skipped) otherwise.
# Usage: full_disk.sh MEVOK HOME PROJECT WORK
set -euo pipefail
mevok=$1 home=$2 project=$3 work=$4
mounted=()
cleanup() { for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done; }
trap cleanup EXIT
for m in "$work"/game "$work"/home/Temp; do umount "$m" 2>/dev/null || true; done
rm -rf "$work" && mkdir -p "$work"/game "$work"/home/Temp
mount_small() {  # mount_small FOLDER SIZE
  if ! mount -t tmpfs -o size="$2" tmpfs "$1" 2>/dev/null; then
    echo "skipped: cannot mount a tmpfs here"
    exit 77
  fi
  mounted+=("$1")
}
mount_small "$work"/game 200k
mount_small "$work"/home/Temp 64k
cp -r "$home"/kernel "$work"/home/
cp -r "$project"/. "$work"/game/
mkdir -p "$work"/game/files
head -c 102400 /dev/zero | tr '\0' 'o' >"$work"/game/files/save.dat
old=$(md5sum <"$work"/game/files/save.dat)
head -c 65536 /dev/zero >"$work"/home/Temp/filler 2>/dev/null || true
fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work"/out.txt; exit 1; }

status=0
"$mevok" --home "$work"/home --headless --frames 5 --console "$work"/game/page.cmml >"$work"/out.txt 2>&1 || status=$?
grep -qx "open 1" "$work"/out.txt || fail "the page did not start"
grep -qx "close 0" "$work"/out.txt || fail "close() did not give 0"
grep -qF "save.dat could not be written: No space left on device" "$work"/out.txt || fail "the failed save was not reported"
grep -qF "could not be written: No space left on device" <(grep i127_ "$work"/out.txt) ||
  fail "the start-up script that Temp could not take was not reported"
[[ $(md5sum <"$work"/game/files/save.dat) == "$old" ]] || fail "the old save changed"
[[ -z $(find "$work"/game/files -name '.~*') ]] || fail "a temporary was left"
((status == 2)) || fail "exit status $status, not 2 (errors reported)"
echo "full disk: reported, the old save kept"
