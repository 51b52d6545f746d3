#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan and UBSan) and, for each one, replays its
# whole seed corpus in tests/fuzz/NAME/ and then fuzzes new inputs for a few
# seconds (FUZZ_SECONDS, default 5). Built in FUZZ_BUILD (default build-fuzz);
# new inputs go to a scratch copy of the corpus; a finding is left in
# FUZZ_BUILD/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMEVOK_FUZZ=ON -DMEVOK_TESTS=OFF -DMEVOK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
findings=$build/findings
rm -rf "$findings" && mkdir -p "$findings"
limits=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=25)
failed=()
for target in "$build"/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus=tests/fuzz/$name
  scratch=$(mktemp -d)
  cp "$corpus"/* "$scratch"/
  log=$findings/$name.log
  start=$SECONDS
  if "$target" "${limits[@]}" -runs=0 -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1 &&
     "$target" "${limits[@]}" -max_total_time="$seconds" -artifact_prefix="$findings/$name-" "$scratch" >>"$log" 2>&1; then
    echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$log" | tail -1 | cut -d' ' -f2) runs, $((SECONDS - start)) s"
    rm "$log"
  else
    echo "fuzz $name: FAILED (log and input in $findings)"
    tail -n 40 "$log"
    failed+=("$name")
  fi
  rm -rf "$scratch"
done
if ((${#failed[@]})); then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi
