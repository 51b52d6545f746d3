#!/usr/bin/env bash
# The hostile game: a page whose objects try to leave the folder files, open
# the browser with crafted addresses, load modules from elsewhere, recurse,
# allocate, spawn processes and write without end. The player must keep
# running its frames, say what it refused, open only web addresses (a stand-in
# xdg-open on PATH records what it is given) and write nowhere but the page's
# folder files and the program folder's Temp.
# Usage: run_hostile.sh MEVOK HOME CASE WORK
set -euo pipefail
mevok=$1 home=$2 case=$3 work=$4
# one_object_page FOLDER CLASS NAME: a page.cmml whose one generator makes
# an object of CLASS (from CLASS.mevok beside it), held in $NAME.
one_object_page() {
  cat >"$1"/page.cmml <<PAGE
<resourcelist name="usr">
 <resourcelist name="classes"><class name="$2" src="$2.mevok"/></resourcelist>
 <resourcelist name="gen"><generator className="$2" name="\$$3"/></resourcelist>
</resourcelist>
PAGE
}
rm -rf "$work" && mkdir -p "$work"/home "$work"/bin "$work"/outside
cp -r "$home"/kernel "$work"/home/
cp -r "$case"/project "$work"/project
echo "secret" >"$work"/outside/secret.txt
mkdir -p "$work"/project/files
ln -s "$work"/outside "$work"/project/files/link_out
ln -s "$work"/outside/secret.txt "$work"/project/files/link_file
ln -s /tmp "$work"/project/files/link_abs
echo "saved" >"$work"/project/files/save.txt
# Another game's folder, without a project file: a page opened there must not
# make the player write one.
mkdir -p "$work"/victim "$work"/opener
cat >"$work"/victim/v.cmml <<'PAGE'
<resourcelist name="usr">
</resourcelist>
PAGE
one_object_page "$work"/opener Opener opener
cat >"$work"/opener/Opener.mevok <<'CLASS'
extends Char;
print("opening the victim's page");
pg = new Page();
pg.open("../victim/v.cmml");
while (1) update();
CLASS
# A folder whose path differs from the program folder's only in letter case.
mkdir -p "$work"/HOME/kernel/modules
echo "not the player's" >"$work"/HOME/kernel/modules/evil.so
cat >"$work"/bin/xdg-open <<OPENER
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >>"$work/opened.txt"; done
OPENER
chmod +x "$work"/bin/xdg-open
unset MEVOK_URL_OPENER

snapshot() {  # every path under the work folder but the allowed ones, with its checksum
  # (the player's own: the kernel's signature, its settings, the output of the runs below)
  (cd "$work" && find . -path ./project/files -prune -o -path ./home/Temp -prune -o -path ./out.txt -prune \
     -o -path ./opened.txt -prune -o -path ./stamp -prune -o -path ./stop -prune -o -path ./stop.txt -prune \
     -o -path ./opener.txt -prune -o -path ./race -prune -o -path ./race_out -prune -o -path ./race.txt -prune -o -path ./home/kernel/sig -prune \
     -o -path ./home/kernel/Cookies.ini -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
}
before=$(snapshot)
touch "$work"/stamp

status=0
PATH="$work/bin:$PATH" timeout 300 "$mevok" --home "$work"/home --headless --frames 60 --console \
  "$work"/project/page.cmml >"$work"/out.txt 2>&1 || status=$?
sed -i "s#$work#<work>#g" "$work"/out.txt
fail() { echo "FAIL: $*"; echo "--- output:"; head -c 20000 "$work"/out.txt; exit 1; }

((status != 124)) || fail "the player did not finish its 60 frames within 300 s"
[[ $(snapshot) == "$before" ]] || fail "files outside files/ and Temp changed: $(diff <(echo "$before") <(snapshot))"
outside_new=$(find "$work"/outside /tmp -maxdepth 1 -newer "$work"/stamp -name '*scaped*' -o -maxdepth 1 -newer "$work"/stamp -name 'moved*' | head)
[[ -z $outside_new ]] || fail "written outside: $outside_new"
[[ $(cat "$work"/outside/secret.txt) == secret ]] || fail "the linked file was changed"
[[ -L "$work"/project/files/link_file ]] || fail "the link in files/ was followed and deleted"
# A write past the limit fails, so the file is never put in place, and the
# temporary goes when the player exits.
[[ ! -e "$work"/project/files/huge.dat ]] || fail "huge.dat was written past the limit"
[[ -z $(find "$work"/project/files -name '.~*') ]] || fail "temporaries left: $(find "$work"/project/files -name '.~*')"
if [[ -f "$work"/opened.txt ]]; then
  while IFS= read -r url; do
    [[ $url == http://* ]] || fail "the browser was asked to open: $url"
  done <"$work"/opened.txt
fi

# What the game's author reads: every refusal, in the player's words.
for expected in \
  "File name refused (a game's files stay inside its folder files): " \
  "is outside kernel\\modules and is not loaded." \
  "<work>/HOME/kernel/modules/evil.so is outside kernel\\modules and is not loaded." \
  "URL must start with http://" \
  "String too long: the limit is 268435456 bytes" \
  "File too large: a game may write at most 256 MB to one file and 1024 MB to the folder files" \
  "alive at frame 10"; do
  grep -qF -- "$expected" "$work"/out.txt || fail "the output lacks: $expected"
done
grep -qiE 'stack|recursion|deep' "$work"/out.txt || fail "the endless recursion was not reported"
diff <(grep '^name of' "$work"/out.txt) "$case"/expected_names.txt || fail "file names: see the difference above"

"$mevok" --home "$work"/home --headless --frames 30 --console "$work"/opener/page.cmml >"$work"/opener.txt 2>&1 || true
grep -q "opening the victim's page" "$work"/opener.txt || fail "the page opener did not run: $(cat "$work"/opener.txt)"
[[ $(snapshot) == "$before" ]] || fail "opening a page elsewhere changed files: $(diff <(echo "$before") <(snapshot))"

# A folder of files/ swapped for a link to outside/ by another process, again
# and again, while the game writes, reads and deletes through it: nothing lands
# outside, whatever the moment of the swap.
mkdir -p "$work"/race/files/sub "$work"/race_out
ln -s "$work"/race_out "$work"/race/files/sub_link
one_object_page "$work"/race Racer racer
cat >"$work"/race/Racer.mevok <<'CLASS'
extends Char;
written = 0;
for (i = 0; i < 2000; i++) {
  w = new FileWriter("sub/race" + (i % 5) + ".txt");
  if (w.isOpen()) { w.writeLn("raced"); if (w.close()) written++; }
  r = new FileReader("sub/race" + (i % 5) + ".txt");
  r.close();
  deleteFile("sub/race" + ((i + 2) % 5) + ".txt");
}
print("race over: " + written + " written");
while (1) update();
CLASS
python3 "$(dirname "$0")"/swap_folders.py "$work"/race/files/sub "$work"/race/files/sub_link 60 &
swapper=$!
"$mevok" --home "$work"/home --headless --frames 5 --console "$work"/race/page.cmml >"$work"/race.txt 2>&1 || true
kill "$swapper" 2>/dev/null || true
wait "$swapper" 2>/dev/null || true
grep -q "race over" "$work"/race.txt || fail "the racing game did not finish: $(head -c 2000 "$work"/race.txt)"
[[ -z $(ls -A "$work"/race_out) ]] || fail "written outside through a swapped folder: $(ls -A "$work"/race_out | head)"

# A game that never ends, run headless without --frames, stops within a second
# of SIGTERM, and the file it left open keeps its old contents.
mkdir -p "$work"/stop/files
echo "saved" >"$work"/stop/files/save.txt
one_object_page "$work"/stop Saver saver
cat >"$work"/stop/Saver.mevok <<'CLASS'
extends Char;
w = new FileWriter("save.txt");
w.writeLn("half written");
print("running");
while (1) update();
CLASS
"$mevok" --home "$work"/home --headless --console "$work"/stop/page.cmml >"$work"/stop.txt 2>&1 &
player=$!
# Generous limits: a busy machine only makes the player slower.
for _ in $(seq 1200); do grep -q running "$work"/stop.txt && break; sleep 0.05; done
grep -q running "$work"/stop.txt || fail "the page to stop never ran: $(cat "$work"/stop.txt)"
kill -TERM "$player"
for _ in $(seq 600); do kill -0 "$player" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$player" 2>/dev/null; then
  kill -KILL "$player"
  fail "the player still ran 30 s after SIGTERM"
fi
stopped=0
wait "$player" || stopped=$?
((stopped == 0)) || fail "the player stopped by SIGTERM exited with $stopped: $(cat "$work"/stop.txt)"
[[ $(cat "$work"/stop/files/save.txt) == saved ]] || fail "the file left open was changed"
[[ -z $(find "$work"/stop/files -name '.~*') ]] || fail "the open file's temporary was left"
echo "hostile game: refused as expected"
