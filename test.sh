#!/usr/bin/env bash
# Builds the player and runs every test: the release build first, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh --tests
jobs=$(nproc)

# MEVOK_WERROR=1 (set by CI) makes every warning an error.
werror=-DMEVOK_WERROR=OFF
if [[ ${MEVOK_WERROR:-0} == 1 ]]; then werror=-DMEVOK_WERROR=ON; fi

run_suite() {  # build-folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEVOK_TESTS=ON -DMEVOK_BENCH=ON "$werror" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite build
if [[ ${MEVOK_SKIP_SANITIZERS:-0} != 1 ]]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-asan -DMEVOK_SANITIZE=ON -DMEVOK_BENCH=OFF
fi
