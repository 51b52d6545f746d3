#!/usr/bin/env bash
# Start-up time: from process start to the first frame of the start-up
# project, headless, cold (no class files in Temp) and warm (class files
# cached by the previous run). Each figure is the median of several runs of
# `mevok --headless --frames 1` on a private copy of the program folder,
# beside the start of `lua5.4 -e ''` in the same run (when Lua is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
mevok=${MEVOK:-build/mevok}
runs=${RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r home/. "$home/"
rm -rf "$home/Temp"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# time_us COMMAND...: microseconds of one whole run.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
run_once() { time_us "$mevok" --home "$home" --headless --frames 1; }

cold=$(for _ in $(seq "$runs"); do rm -rf "$home/Temp"; run_once; done | median)
"$mevok" --home "$home" --headless --frames 1 >/dev/null 2>&1 || true
warm=$(for _ in $(seq "$runs"); do run_once; done | median)
echo "start-up to first frame (median of $runs, microseconds): cold $cold, warm $warm"
if command -v lua5.4 >/dev/null; then
  lua=$(for _ in $(seq "$runs"); do time_us lua5.4 -e ''; done | median)
  echo "lua5.4 -e '' (median of $runs, microseconds): $lua"
fi
awk -v c="$cold" -v w="$warm" 'BEGIN { printf "warm start is %.2fx faster than cold\n", c / w }'
