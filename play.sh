#!/usr/bin/env bash
# Builds the player and starts it on its start-up project. Arguments are passed on
# (for example: ./play.sh --headless --frames 600 --console).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
exec build/mevok "$@"
