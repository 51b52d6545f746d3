#!/usr/bin/env bash
# Soak of the frame loop: runs PAGE headless for FRAMES frames (default 100000)
# with random keys, mouse moves, clicks and text replayed through --input, on
# the sanitizer build's player, and samples its resident memory five times a second.
# Fails on any sanitizer report or when memory keeps growing: the sample taken
# 95 % of the way in (the last ones see the exit's leak check) may exceed the
# one taken a tenth of the way in by at most 25 % + 16 MB.
# Usage: tools/soak.sh PAGE [FRAMES] [MEVOK] [HOME]   (SOAK_SEED picks the input)
set -euo pipefail
page=$(realpath "$1")
frames=${2:-100000}
root=$(cd "$(dirname "$0")/.." && pwd)
mevok=${3:-$root/build-asan/mevok}
home=$(realpath "${4:-$root/home}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Private copies: the run writes caches, cookies and files of its own.
cp -r "$home" "$work/home"
cp -r "$(dirname "$page")" "$work/page"
page=$work/page/$(basename "$page")

python3 - "$frames" "${SOAK_SEED:-1}" >"$work/input.txt" <<'PY'
import random, sys
frames, seed = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
keys = [13, 27, 32, 37, 38, 39, 40, 16, 17, 65, 83, 88, 90, 112]
held = set()
for f in range(1, frames + 1):
    r = rng.random()
    if r < 0.10:
        k = rng.choice(keys)
        print(f, "key", k, "up" if k in held else "down")
        held ^= {k}
    elif r < 0.15:
        print(f, "mouse", rng.randrange(640), rng.randrange(480), "move")
    elif r < 0.17:
        x, y, b = rng.randrange(640), rng.randrange(480), rng.choice(["left", "right"])
        print(f, "mouse", x, y, "down", b)
        print(f, "mouse", x, y, "up", b)
    elif r < 0.175:
        print(f, "text", "".join(rng.choice("abcxyz019 ") for _ in range(rng.randrange(1, 6))))
PY

# A small quarantine: ASan's default one (256 MB of freed blocks held back)
# fills over the first minutes and would read as growth in a short run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}:quarantine_size_mb=8
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$SECONDS
"$mevok" --home "$work/home" --headless --frames "$frames" --console --input "$work/input.txt" "$page" \
  >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n $rss ]] && samples+=("$rss")
  sleep 0.2
done
status=0
wait "$pid" || status=$?
elapsed=$((SECONDS - start))

echo "soak: $frames frames of $(basename "$page") in $elapsed s, exit status $status"
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$work/err.txt" "$work/out.txt"; then
  echo "soak: sanitizer report:"; grep -hE -A30 'AddressSanitizer|LeakSanitizer|runtime error:' "$work/err.txt" "$work/out.txt" | head -60
  exit 1
fi
n=${#samples[@]}
if ((n >= 10)); then
  early=${samples[$((n / 10))]} late=${samples[$((n * 19 / 20))]} last=${samples[$((n - 1))]} peak=$(printf '%s\n' "${samples[@]}" | sort -n | tail -1)
  echo "soak: resident memory $((early / 1024)) MB at a tenth, $((late / 1024)) MB at 95 %, $((last / 1024)) MB at exit, peak $((peak / 1024)) MB ($n samples)"
  echo "soak: by tenths (MB): $(for i in 1 2 3 4 5 6 7 8 9; do printf '%d ' $((samples[n * i / 10] / 1024)); done)$((last / 1024))"
  if ((late > early * 5 / 4 + 16384)); then
    echo "soak: memory grew"; exit 1
  fi
else
  echo "soak: ${n} memory samples (too short a run to judge growth)"
fi
((status == 0 || status == 2)) || { echo "soak: the player failed"; tail -20 "$work/err.txt"; exit 1; }
