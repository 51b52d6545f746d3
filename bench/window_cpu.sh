#!/usr/bin/env bash
# The cost of a game in a window on a display without a GPU: the start-up
# project (Star Patrol) runs in a real window under Xvfb for FRAMES frame
# periods at each scale, and its CPU time (user + system, the player and its
# threads) is put over the wall time. Xvfb's own work is not counted.
# usage: bench/window_cpu.sh [FRAMES]   (default 300; MEVOK=path, SCALES="1 3")
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
frames=${1:-300}
mevok=${MEVOK:-$root/build/mevok}
for tool in Xvfb /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run ./setup.sh" >&2; exit 1; }
done
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
cp -r "$root/home" "$work/home"
rm -rf "$work/home/Temp" && mkdir "$work/home/Temp"
export DISPLAY=:$(cat "$work/display") SDL_VIDEODRIVER=x11
"$mevok" --home "$work/home" --frames 2 >/dev/null 2>&1 || true  # class files cached
for scale in ${SCALES:-1 3}; do
  /usr/bin/time -f "%U %S %e" -o "$work/t" "$mevok" --home "$work/home" --scale "$scale" --frames "$frames" \
    >/dev/null 2>&1 || true
  read -r user sys wall <"$work/t"
  awk -v u="$user" -v s="$sys" -v e="$wall" -v k="$scale" \
    'BEGIN { printf "scale %s: %.2f s of CPU over %.2f s = %.1f%% of one core\n", k, u + s, e, 100 * (u + s) / e }'
done
