#!/usr/bin/env bash
# Everything the web player's build and its browser tests need, apart from the
# desktop player's setup.sh: emscripten and chromium from Debian, a deb-src
# entry for the machine's own archive (the libraries are built from Debian's
# source packages), the npm packages (acorn for emscripten's optimiser,
# puppeteer-core for the tests) in the cache folder, then the library cache.
# Cheap to run again: what is there is skipped.
set -euo pipefail
cache=${MEVOK_WEB_CACHE:-$HOME/.cache/mevok-web}
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

missing=()
for p in emscripten chromium nodejs dpkg-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "setup_web: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages come from the archive and suites the machine already uses.
sources=/etc/apt/sources.list.d/debian.sources
if [[ -f $sources && ! -f /etc/apt/sources.list.d/debian-src.sources ]]; then
  sed 's/^Types: deb$/Types: deb-src/' "$sources" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi

mkdir -p "$cache"
for m in acorn puppeteer-core; do
  [[ -d $cache/node_modules/$m ]] || npm install --silent --no-audit --no-fund --prefix "$cache" "$m" >/dev/null
done
MEVOK_WEB_CACHE=$cache "$(dirname "$0")/build_libraries.sh"
