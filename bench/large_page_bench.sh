#!/usr/bin/env bash
# A page with many children in one list: the time to load it, run one frame
# and close it, for N children and for N/2 (the peer). Linear work doubles
# from N/2 to N; work that grows with the square of the count quadruples.
# MEVOK_PEER=path runs a second player on the same pages for comparison.
# usage: large_page_bench.sh [N]   (default 870000)
set -euo pipefail
cd "$(dirname "$0")/.."
mevok=${MEVOK:-build/mevok}
n=${1:-870000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
cp -r home/kernel "$work/home/"

page() {  # page NAME COUNT
  mkdir -p "$work/$1"
  awk -v n="$2" 'BEGIN {
    print "<resourcelist name=\"usr\">"; print " <resourcelist name=\"big\">"
    for (i = 0; i < n; i++) printf "  <resourcelist name=\"r%d\"></resourcelist>\n", i
    print " </resourcelist>"; print "</resourcelist>" }' >"$work/$1/page.cmml"
}
seconds() {  # seconds PLAYER PAGE
  /usr/bin/time -f %e "$1" --home "$work/home" --headless --frames 1 "$work/$2/page.cmml" 2>&1 >/dev/null | tail -n 1
}
page full "$n"
page half $((n / 2))
for player in "$mevok" ${MEVOK_PEER:+"$MEVOK_PEER"}; do
  full=$(seconds "$player" full) half=$(seconds "$player" half)
  awk -v p="$player" -v n="$n" -v f="$full" -v h="$half" \
    'BEGIN { printf "%s: %d children %.2f s, %d children %.2f s, ratio %.1f\n", p, n, f, n / 2, h, f / h }'
done
