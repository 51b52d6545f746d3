#!/usr/bin/env bash
# The swarm page (N objects moving, bouncing and, with DRAW=1, drawing a 16x16
# pattern each frame) run headless against swarm/swarm.lua, a Lua 5.4 program
# doing the same work with one coroutine per object, in the same run; then the
# churn page (objects made and destroyed every frame) at 1,000 and 10,000
# frames, whose peak memory must not grow. With DRAW=1 each N also runs the
# blit-loop baseline (blit_loop_baseline: SDL_BlitSurface drawing the same
# number of 16x16 colour-keyed sprites a frame), and the target is the whole
# frame within 1.5x of (Lua + baseline); and swarm_pygame.py, the same moves
# with pygame's blits of the same ball (python3-pygame), beside them.
#
# usage: bench/run_swarm_benchmark.sh [RUNS]   (timed runs each, default 3)
# NS="1000 5000 20000" FRAMES=600 DRAW=0 pick the cases; MEVOK=path picks the
# player (otherwise build-bench is built in Release).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
ns=${NS:-1000 5000 20000}
frames=${FRAMES:-600}
draw=${DRAW:-0}
command -v lua5.4 >/dev/null || { echo "lua5.4 is missing: run ./setup.sh" >&2; exit 1; }

mevok=${MEVOK:-}
if [[ -z $mevok ]]; then
  echo "building $root/build-bench (Release) ..." >&2
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-bench" -j6 --target mevok blit_loop_baseline >/dev/null
  mevok=$root/build-bench/mevok
fi
baseline=${BASELINE:-$(dirname "$mevok")/bench/blit_loop_baseline}
[[ $draw != 1 || -x $baseline ]] || { echo "no blit-loop baseline at $baseline (BASELINE=path)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/home" "$work/home"
rm -rf "$work/home/Temp"
mkdir -p "$work/home/Temp"

# mean_seconds COMMAND...: mean wall time over $runs runs after a warm-up run.
mean_seconds() {
  local json=$work/hyperfine.json
  if command -v hyperfine >/dev/null; then
    hyperfine -N -i --style none --warmup 1 --runs "$runs" --export-json "$json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    /usr/bin/python3 -c 'import json, sys; print("%.4f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json"
  else
    python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2:]
subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
t = time.perf_counter()
for _ in range(runs): subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.4f" % ((time.perf_counter() - t) / runs))
PY
  fi
}
# peak_kb COMMAND...: the peak resident memory of one run, in KB.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
per_frame_ms() { awk -v t="$1" -v f="$2" 'BEGIN { printf "%.3f", 1000 * t / f }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '%-8s %7s %11s %11s %9s' N frames "mevok ms/f" "lua ms/f" mevok/lua
[[ $draw == 1 ]] && printf ' %11s %12s %11s %9s' "blit ms/f" "m/(lua+blit)" "pygame ms/f" mevok/pyg
printf ' %10s %10s  %s\n' "mevok KB" "lua KB" moves
for n in $ns; do
  # The spawner makes 500 objects a frame, then counts $frames frames.
  total=$(((n + 499) / 500 + frames))
  project=$work/swarm$n
  mkdir -p "$project"
  cp "$root/bench/swarm/Spawner.mevok" "$root/bench/swarm/Mover.mevok" "$root/bench/swarm/ball.png" "$project/"
  sed "s/@N@/$n/; s/@FRAMES@/$frames/; s/@DRAW@/$draw/" "$root/bench/swarm/page.cmml.in" >"$project/page.cmml"
  mcmd=("$mevok" --home "$work/home" --headless --frames "$total" --console "$project/page.cmml")
  lcmd=(lua5.4 "$root/bench/swarm/swarm.lua" "$n" "$frames" "$draw")
  want="objects $n, moves in $frames frames $((n * frames)), missed 0"
  mout=$("${mcmd[@]}" 2>/dev/null | grep '^objects' || true)
  lout=$("${lcmd[@]}" | grep '^objects' || true)
  [[ $lout == "$want" ]] || { echo "swarm.lua printed '$lout', not '$want'" >&2; exit 1; }
  m=$(mean_seconds "${mcmd[@]}")
  l=$(mean_seconds "${lcmd[@]}")
  mf=$(per_frame_ms "$m" "$total")
  lf=$(per_frame_ms "$l" "$total")
  verdict=$([[ $mout == "$want" ]] && echo "all moved" || echo "MISSED: '${mout:-nothing printed}'")
  printf '%-8s %7s %11s %11s %9s' "$n" "$total" "$mf" "$lf" "$(ratio "$mf" "$lf")"
  if [[ $draw == 1 ]]; then
    # The baseline times its own frames: the mean of $runs runs.
    bf=$(for _ in $(seq "$runs"); do "$baseline" "$n" "$total" 16; done | awk '{ s += $1 } END { printf "%.3f", s / NR }')
    printf ' %11s %12s' "$bf" "$(ratio "$mf" "$(awk -v a="$lf" -v b="$bf" 'BEGIN { print a + b }')")"
    gcmd=(/usr/bin/python3 "$root/bench/swarm/swarm_pygame.py" "$n" "$frames")
    if gout=$("${gcmd[@]}" 2>/dev/null | grep '^objects') && [[ $gout == "$want" ]]; then
      gf=$(per_frame_ms "$(mean_seconds "${gcmd[@]}")" "$total")
      printf ' %11s %9s' "$gf" "$(ratio "$mf" "$gf")"
    else
      printf ' %11s %9s' "-" "-"  # no python3-pygame: ./setup.sh
    fi
  fi
  printf ' %10s %10s  %s\n' "$(peak_kb "${mcmd[@]}")" "$(peak_kb "${lcmd[@]}")" "$verdict"
done
echo "Whole runs (start-up and the spawning frames included) divided by the frames run; drawing $([[ $draw == 1 ]] && echo on || echo off)."

echo
project=$work/churn
mkdir -p "$project"
cp "$root/bench/churn/"*.mevok "$root/bench/churn/page.cmml" "$project/"
for f in 1000 10000; do
  ccmd=("$mevok" --home "$work/home" --headless --frames "$f" --console "$project/page.cmml")
  last=$("${ccmd[@]}" 2>/dev/null | grep '^frame' | tail -1)
  printf 'churn %6s frames: peak %s KB, %s ms/frame (%s)\n' "$f" "$(peak_kb "${ccmd[@]}")" \
    "$(per_frame_ms "$(mean_seconds "${ccmd[@]}")" "$f")" "$last"
done
