#!/usr/bin/env bash
# The sound keeps ahead of the device while the frame loop is busy: 60 s of a
# page with 2000 moving objects and music, in a real window under Xvfb, on an
# SDL audio driver that plays at real speed without a sound card. Passes when
# `--verbose` reports no underrun after the first second of sound. A real-time
# check, so not in the test suite: .ci/run runs it after the tests.
#
# usage: bench/underrun_check.sh [MEVOK] [WORK]   (exit 0 pass, 1 fail, 77 skipped)
# AUDIO_DRIVER picks the SDL audio driver (default dummy).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mevok=${1:-$root/build/mevok}
work=${2:-$(mktemp -d)}
driver=${AUDIO_DRIVER:-dummy}
if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (setup.sh installs xvfb)"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/home" "$work/project"
cp -r "$root/home/kernel" "$root/home/tones.wdt" "$work/home/"
cp "$root/bench/busy/"* "$root/home/Usr/music.wbr" "$work/project/"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "FAILED: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$work/display")
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE=/dev/null
# Xvfb has no GPU; SDL's software renderer also keeps Mesa out of sanitizer runs.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

# 3600 frames at 60 a second are the 60 s of the run.
start=$(date +%s)
"$mevok" --home "$work/home" --frames 3600 --verbose "$work/project/busy.cmml" >"$work/out" 2>"$work/err"
status=$?
elapsed=$(($(date +%s) - start))
line=$(grep 'audio underruns' "$work/err")
echo "underrun check ($driver): ${elapsed}s, exit $status; ${line:-no underrun report}"
if ((status != 0)) || [[ -z $line ]]; then
  echo "FAILED: the player did not run to its end"
  sed 's/^/  | /' "$work/err" | tail -20
  exit 1
fi
if ((elapsed < 55)); then
  echo "FAILED: 3600 frames took ${elapsed}s, so the frame loop did not run on the real clock"
  exit 1
fi
[[ $line =~ \(0\ after\ the\ first\ second\) ]] || { echo "FAILED: underruns after the first second"; exit 1; }
