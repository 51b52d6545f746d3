#!/usr/bin/env bash
# A page that rewrites a save every frame, killed with SIGKILL at random
# moments: after each kill the save must be whole, the old one or a new one,
# never empty or cut short.
# Usage: kill_saves.sh MEVOK HOME PROJECT WORK KILLS
set -euo pipefail
mevok=$1 home=$2 project=$3 work=$4 kills=$5
rm -rf "$work" && mkdir -p "$work"/home
cp -r "$home"/kernel "$work"/home/
cp -r "$project" "$work"/project
save="$work"/project/files/save.dat
fail() { echo "FAIL: $*"; exit 1; }

# Whole: the first line's number is the last line's, with the 300 lines between.
whole() {
  local first last lines
  first=$(head -n 1 "$save") last=$(tail -n 1 "$save") lines=$(wc -l <"$save")
  [[ $first == "frame "* && $last == "end ${first#frame }" && $lines == 302 ]]
}

RANDOM=$$
for ((k = 1; k <= kills; k++)); do
  "$mevok" --home "$work"/home --headless "$work"/project/page.cmml >"$work"/out.txt 2>&1 &
  player=$!
  # The first kill waits for the first save; later ones come at any moment,
  # also while the player is still starting.
  if ((k == 1)); then
    for _ in $(seq 300); do [[ -s $save ]] && break; sleep 0.02; done
  fi
  sleep "0.$(printf '%03d' $((RANDOM % 200)))"
  kill -KILL "$player"
  wait "$player" 2>/dev/null || true
  [[ -e $save ]] || fail "kill $k: no save at all"
  whole || fail "kill $k: the save is not whole ($(stat -c %s "$save") bytes): $(head -c 80 "$save")"
done
# Temporaries of killed writers are removed by the next writer: at most the last one's stays.
left=$(find "$work"/project/files -name '.~*' | wc -l)
((left <= 1)) || fail "$left temporaries left"
echo "$kills kills: every save whole (last: $(head -n 1 "$save"))"
