#!/usr/bin/env bash
# The frame loop on the real clock after long stalls: SDL's dummy video and
# audio drivers give a window without a display, so the player runs its
# windowed loop. The page prints, for each stall, how many frames ran without
# drawing and whether the frames after the burst were paced again.
# usage: run_stall_test.sh MEVOK HOME WORK
set -uo pipefail
mevok=$1 home=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/home" && cp -r "$home/kernel" "$work/home/" && cp -r "$here/stall" "$work/"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  "$mevok" --home "$work/home" --console "$work/stall/stall.cmml" >"$work/out" 2>"$work/err"
status=$?
if ! diff -u "$here/stall/expected.out" "$work/out"; then
  echo "FAILED: the frames after a stall differ (exit $status)"
  sed 's/^/  | /' "$work/err"
  exit 1
fi
