#!/usr/bin/env bash
# Builds the player (only what playing needs: the player and the MIDI player)
# and starts it on its start-up project. Arguments are passed on (for example:
# ./play.sh --headless --frames 600 --console). ./test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
# A fresh build folder leaves the tests and benchmarks out; one ./test.sh made
# keeps them, and only the two programs are built here either way.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEVOK_TESTS=OFF -DMEVOK_BENCH=OFF >/dev/null
fi
cmake --build build -j "$(nproc)" --target mevok midiPlayer2
exec build/mevok "$@"
