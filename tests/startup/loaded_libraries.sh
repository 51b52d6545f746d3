#!/bin/sh
# Which shared libraries a run opens: a script run needs no window, no
# drawing and no sound, so SDL2, cairo, fontconfig and SDL2_image (and the
# fifty libraries they bring) must stay closed, and so must Oniguruma for a
# script without regular expressions; a headless game whose sheets
# are all plain 24-bit BMP opens cairo but neither SDL2 nor SDL2_image (no
# joysticks, no video, the sheets read without SDL), and without MIDI music
# no MIDI player is started (LD_DEBUG would list what that program opens too),
# so FluidSynth stays closed.
# usage: loaded_libraries.sh MEVOK HOME WORK_DIR
set -eu
mevok=$1 home=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$home" "$work/home"
rm -rf "$work/home/Temp"
mkdir "$work/home/Temp"
echo 'extends Object;' > "$work/empty.mevok"

fail() { echo "FAIL: $*"; exit 1; }

# The names of the objects the dynamic linker opened, one a line.
opened() { LD_DEBUG=files "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | sed 's#.*/##' | sort -u; }

opened "$mevok" --home "$work/home" --console --script "$work/empty.mevok" > "$work/script.txt"
grep -q 'libc\.so' "$work/script.txt" || fail "LD_DEBUG shows nothing: $(cat "$work/script.txt")"
for lib in libSDL2 libSDL2_image libcairo libfontconfig libfreetype libonig; do
  ! grep -q "^$lib[-.]" "$work/script.txt" || fail "a script run opened $lib"
done

opened "$mevok" --home "$work/home" --headless --frames 30 > "$work/game.txt"
grep -q '^libcairo\.so' "$work/game.txt" || fail "the game drew without opening cairo: $(cat "$work/game.txt")"
! grep -q '^libSDL2' "$work/game.txt" || fail "a headless game of plain BMP sheets opened SDL2"
! grep -q '^libfluidsynth' "$work/game.txt" || fail "the MIDI player opened FluidSynth for a game without MIDI music"
echo "ok"
