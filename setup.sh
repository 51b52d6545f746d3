#!/usr/bin/env bash
# Installs the Debian packages the player needs to build and play:
#   ./setup.sh           the player's build and run-time packages (what ./play.sh needs)
#   ./setup.sh --tests   also those of the tests, benchmarks and fuzzing (what ./test.sh needs)
# Packages that are already installed are skipped, so running it again is cheap.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  zlib1g-dev
  libsdl2-dev libsdl2-image-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev libpng-dev fonts-ipafont-gothic
  libonig-dev
  libfluidsynth-dev fluid-soundfont-gm
)
if [[ ${1:-} == --tests ]]; then
  packages+=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    lua5.4 liblua5.4-dev python3 perl hyperfine time
    luajit python3-pygame
    sox
    xvfb xdotool x11-apps xclip
    clang libclang-rt-14-dev
    dpkg-dev file
  )
elif [[ $# -gt 0 ]]; then
  echo "usage: setup.sh [--tests]" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
