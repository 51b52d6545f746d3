#!/usr/bin/env bash
# Builds the web player into build-web/ (or $1): the library cache first when
# it is missing (setup_web.sh), then the player with emcmake. The desktop
# player's --export-web finds it there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
export MEVOK_WEB_CACHE=${MEVOK_WEB_CACHE:-$HOME/.cache/mevok-web}
"$root/tools/web/setup_web.sh"
# emscripten's optimiser runs on acorn from the cache.
export NODE_PATH=$MEVOK_WEB_CACHE/node_modules
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEVOK_WEB_CACHE="$MEVOK_WEB_CACHE" >/dev/null
cmake --build "$out" -j "${MEVOK_JOBS:-6}"
