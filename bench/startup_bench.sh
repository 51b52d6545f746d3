#!/usr/bin/env bash
# Start-up time: from process start to the first frame of the start-up
# project, headless, cold (no class files in Temp) and warm (class files
# cached by the previous run). Each figure is the median of several runs of
# `mevok --headless --frames 1` on a private copy of the program folder,
# beside the start of `lua5.4 -e ''` in the same run (when Lua is installed).
# hyperfine times the runs when it is installed (it starts each process
# itself, without a shell); otherwise a loop around date does, which adds
# the shell's own fork and exec (about 1.5 ms here) to every figure.
set -euo pipefail
cd "$(dirname "$0")/.."
mevok=${MEVOK:-build/mevok}
runs=${RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r home/. "$home/"
rm -rf "$home/Temp"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# median_us [PREPARE] -- COMMAND...: the median microseconds of $runs whole
# runs of COMMAND, PREPARE (a shell command, not timed) run before each.
median_us() {
  local prepare=$1
  shift 2
  if command -v hyperfine >/dev/null; then
    local json=$home/hyperfine.json
    hyperfine -N -i --style none --runs "$runs" ${prepare:+--prepare "$prepare"} \
      --export-json "$json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    /usr/bin/python3 -c 'import json, sys; print(round(json.load(open(sys.argv[1]))["results"][0]["median"] * 1e6))' "$json"
  else
    local start end
    for _ in $(seq "$runs"); do
      [[ -z $prepare ]] || sh -c "$prepare"
      start=$(date +%s%N)
      "$@" >/dev/null 2>&1 || true
      end=$(date +%s%N)
      echo $(((end - start) / 1000))
    done | median
  fi
}
player=("$mevok" --home "$home" --headless --frames 1)

cold=$(median_us "rm -rf '$home/Temp'" -- "${player[@]}")
"${player[@]}" >/dev/null 2>&1 || true
warm=$(median_us "" -- "${player[@]}")
echo "start-up to first frame (median of $runs, microseconds): cold $cold, warm $warm"
if command -v lua5.4 >/dev/null; then
  lua=$(median_us "" -- lua5.4 -e '')
  echo "lua5.4 -e '' (median of $runs, microseconds): $lua"
fi
awk -v c="$cold" -v w="$warm" 'BEGIN { printf "warm start is %.2fx faster than cold\n", c / w }'
