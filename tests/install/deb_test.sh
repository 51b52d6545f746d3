#!/usr/bin/env bash
# The Debian package as a user gets it: made by `cpack -G DEB`, installed with
# `apt-get install ./mevok_*.deb`, both samples played headless from the
# installed paths by nobody (to whom the program folder is read-only), MIDI
# music included, a web page exported when the web player was built (it is
# then in the package), then removed again. Its Depends must name the package of
# every library the player and the MIDI player open at their first use.
# Needs root (CI runs as root); exit 77 (skipped) otherwise, or when a mevok
# package is installed already (it is not ours to remove).
# usage: deb_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2") work=$3

fail() { echo "FAIL: $*"; exit 1; }
if [[ $(id -u) != 0 ]] || ! command -v apt-get > /dev/null; then
  echo "SKIPPED: installing a package needs root and apt-get"
  exit 77
fi
if dpkg-query -W -f='${Status}' mevok 2> /dev/null | grep -q 'install ok installed'; then
  echo "SKIPPED: a mevok package is installed already"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/deb"
work=$(realpath "$work")
(cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/mevok_*.deb)

# Every soname opened with dlopen has its package among the Depends.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for soname in $(grep -ho '"lib[^"]*\.so\.[0-9]*"' "$source"/src/lazy_libs/*.cpp "$source"/src/midi_player/*.cpp | tr -d '"' | sort -u); do
  owner=$(dpkg -S "*/$soname" 2> /dev/null | head -n 1 | cut -d: -f1) || true
  [[ -n $owner ]] || fail "no installed package holds $soname"
  grep -qx "$owner" <<< "$depends" || fail "Depends lacks $owner (for $soname): $depends"
done

trap 'apt-get remove -y -qq mevok > /dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"
[[ -x /usr/bin/mevok && -x /usr/bin/midiPlayer2 && -f /usr/share/mevok/kernel/resource.mevokres ]] ||
  fail "the package did not install the player and its program folder"
[[ -f /usr/share/icons/hicolor/48x48/apps/mevok.png ]] || fail "no icon"

# An ordinary user with folders of its own.
user=$work/user
mkdir -p "$user/run" "$user/midi" "$user/.local/share/mevok/Usr"
printf '0\r\n' > "$user/.local/share/mevok/Usr/seed.txt"   # Star Patrol's waves as the expected output has them
# A page that starts MIDI music and plays for two seconds of real time.
cat > "$user/midi/a.cmml" << 'PAGE'
<resourcelist name="usr">
 <resourcelist name="classes">
  <class name="Test" src="Test.mevok"/>
 </resourcelist>
 <resourcelist name="gen">
  <generator className="Test" name="$test"/>
 </resourcelist>
</resourcelist>
PAGE
printf 'extends Char;\nt0 = getTime();\nb = new BGM();\nb.play("song.mid", 1);\nprint("music");\nwhile (getTime() - t0 < 2000) update();\ns = new System();\ns.exit();\n' > "$user/midi/Test.mevok"
# One note, a tenth of a second.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\14\0\220\74\144\12\200\74\0\0\377\57\0' > "$user/midi/song.mid"
chown -R 65534:65534 "$user"
chmod a+rx "$work"
as_nobody() {
  (cd "$user" && env -i PATH=/usr/bin:/bin HOME="$user" XDG_RUNTIME_DIR="$user/run" \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@")
}
touch "$work/before"

as_nobody /usr/bin/mevok --headless --console --frames 500 --input "$source/tests/e2e/sample_pages/input.txt" \
  /usr/share/mevok/Usr/default.mevokprj > "$work/pages.out" 2> "$work/pages.err" ||
  fail "Star Patrol: exit status $?: $(cat "$work/pages.err")"
diff "$source/tests/e2e/sample_pages/expected.out" "$work/pages.out" || fail "Star Patrol's output differs"

as_nobody /usr/bin/mevok --headless --console --frames 200 --input "$source/tests/e2e/sample_explorer/input.txt" \
  /usr/share/mevok/Samples/Explorer/explorer.cmml > "$work/explorer.out" 2> "$work/explorer.err" ||
  fail "Explorer: exit status $?: $(cat "$work/explorer.err")"
diff "$source/tests/e2e/sample_explorer/expected.out" "$work/explorer.out" || fail "Explorer's output differs"

# MIDI: the installed MIDI player finds FluidSynth and the sound font (it
# would say otherwise on standard error) and really makes sound.
as_nobody /usr/bin/mevok --headless --console "$user/midi/a.cmml" > "$work/midi.out" 2> "$work/midi.err" ||
  fail "the MIDI page: exit status $?: $(cat "$work/midi.err")"
[[ $(cat "$work/midi.out") == music ]] || fail "the MIDI page: $(cat "$work/midi.out")"
[[ ! -s $work/midi.err ]] || fail "the MIDI page: $(cat "$work/midi.err")"
as_nobody /usr/bin/midiPlayer2 --render "$user/midi/song.mid" "$user/midi/song.wav" 2> "$work/render.err" ||
  fail "midiPlayer2 --render: $(cat "$work/render.err")"
peak=$(od -An -v -td2 -j44 -w2 "$user/midi/song.wav" | tr -d ' -' | sort -n | tail -n 1)
((peak > 1000)) || fail "the MIDI note is silent (peak $peak)"
[[ -z $(ls -A "$user/run/mevok") ]] || fail "a MIDI signal file was left: $(ls "$user/run/mevok")"

# The web player goes into the package when it was built: the installed
# player exports a page with nothing else set.
web_build=$(sed -n 's/^MEVOK_WEB_PLAYER_DIR:PATH=//p' "$build/CMakeCache.txt")
if [[ -n $web_build && -f $web_build/mevok.wasm ]]; then
  [[ -f /usr/share/mevok/web/mevok.wasm ]] || fail "the package lacks the web player that was built"
  as_nobody /usr/bin/mevok --export-web /usr/share/mevok/Samples/Explorer "$user/page" > "$work/export.out" 2>&1 ||
    fail "--export-web: $(cat "$work/export.out")"
  cmp -s "$web_build/mevok.wasm" "$user/page/mevok.wasm" || fail "--export-web did not take the packaged web player"
fi

changed=$(find /usr/share/mevok -newer "$work/before")
[[ -z $changed ]] || fail "the program folder changed: $changed"

apt-get remove -y -qq mevok > "$work/remove.log" 2>&1 || fail "apt-get remove: $(cat "$work/remove.log")"
trap - EXIT
[[ ! -e /usr/bin/mevok && ! -e /usr/share/mevok ]] || fail "the package left files behind"
echo "deb: installed, both samples and MIDI played as nobody, removed"
