#!/bin/sh
# The full soak run: the start-up game under random input for 100,000 frames
# headless (about 7 s in a release build); prints the time and peak memory
# after 1,000 and after 100,000 frames. usage: bench/soak_100k.sh [BUILD_DIR]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/tests/e2e/soak.py" "$build/mevok" "$root/home" "$work" 100000
