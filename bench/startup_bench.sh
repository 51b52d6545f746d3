#!/usr/bin/env bash
# Start-up time: from process start to the first frame of the start-up
# project, headless, cold (no class files in Temp) and warm (class files
# cached by the previous run). Each figure is the median of several runs of
# `mevok --headless --frames 1` on a private copy of the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
mevok=${MEVOK:-build/mevok}
runs=${RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r home/. "$home/"
rm -rf "$home/Temp"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run_once() {
  local start end
  start=$(date +%s%N)
  "$mevok" --home "$home" --headless --frames 1 >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

cold=$(for _ in $(seq "$runs"); do rm -rf "$home/Temp"; run_once; done | median)
"$mevok" --home "$home" --headless --frames 1 >/dev/null 2>&1 || true
warm=$(for _ in $(seq "$runs"); do run_once; done | median)
echo "start-up to first frame (median of $runs, microseconds): cold $cold, warm $warm"
awk -v c="$cold" -v w="$warm" 'BEGIN { printf "warm start is %.2fx faster than cold\n", c / w }'
