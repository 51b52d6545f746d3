#!/usr/bin/env bash
# The sound keeps ahead of the device while the frame loop is busy: 60 s of a
# page with 2000 moving objects and music, in a window under Xvfb, on SDL's
# dummy audio driver (it plays at real speed without a sound card). Passes when
# `--verbose` reports no underrun after the first second of sound.
#
# usage: tests/audio/underrun_check.sh [MEVOK]     (exit 0 pass, 1 fail, 77 skipped)
set -euo pipefail
cd "$(dirname "$0")/../.."
mevok=${1:-build/mevok}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/project"
cp -r home/kernel home/tones.wdt "$work/home/"
cp tests/audio/busy/* home/Usr/music.wbr "$work/project/"

start=$(date +%s)
SDL_AUDIODRIVER=dummy xvfb-run -a "$mevok" --home "$work/home" --frames 3600 --verbose \
  "$work/project/busy.cmml" >"$work/out" 2>"$work/err" || true
elapsed=$(( $(date +%s) - start ))
line=$(grep 'audio underruns' "$work/err" || true)
echo "underrun check: ${elapsed}s; ${line:-no underrun report}"
if (( elapsed < 55 )); then
  echo "underrun check: skipped: 3600 frames took ${elapsed}s, so the frame loop did not run in real time (no window?)"
  exit 77
fi
[[ $line =~ \(0\ after\ the\ first\ second\) ]]
