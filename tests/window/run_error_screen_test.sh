#!/usr/bin/env bash
# The error screen in the real window under Xvfb. A start-up page whose class
# does not compile: the white no-page screen with the report over it, C copies
# its text, and F5 after the fix runs the page. A run-time error: the report
# over the running game, and Escape closes it. The screens are kept as
# WORK/syntax_error.png and WORK/runtime_error.png.
# Exit 77 (skipped) when Xvfb or the X tools are missing.
# usage: run_error_screen_test.sh MEVOK HOME WORK
set -uo pipefail
mevok=$1 home=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
rm -rf "$work" && mkdir -p "$work/home" && cp -r "$home/kernel" "$work/home/" && cp -r "$here/errors" "$work/"
start_xvfb "$work"

fail() { echo "FAILED: $*"; [[ -f $work/out ]] && sed 's/^/  | /' "$work/out"; exit 1; }
# Starts the player on a page and waits for a line of its output and its window.
start() {
  "$mevok" --home "$work/home" --console --frames 3000 "$work/errors/$1" >"$work/out" 2>&1 &
  player=$!
  for _ in $(seq 100); do grep -q "$2" "$work/out" && break; sleep 0.1; done
  grep -q "$2" "$work/out" || fail "$1: no line '$2'"
  id=$(xdotool search --sync --onlyvisible --name 'Mevok' | head -1)
  [[ -n $id ]] || fail "$1: no window"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool windowfocus --sync "$id"
  sleep 0.6
}
# Checks points of the game area (x,y game pixels, or x,y,WxH~RRGGBB boxes)
# against the screen: check NAME [--png FILE] WANT...
check() {
  local name=$1 png=() args=() want=() p
  shift
  if [[ $1 == --png ]]; then png=(--png "$2" "$X,$Y,560x400"); shift 2; fi
  for p in "$@"; do
    local point=${p%=*} rest=
    local x=${point%%,*} tail=${point#*,}
    local y=${tail%%,*}
    [[ $tail == *,* ]] && rest=,${tail#*,}
    args+=("$((X + x)),$((Y + y))$rest")
    want+=("$((X + x)),$((Y + y))$rest=${p#*=}")
  done
  # A busy machine may present the frame late: the screen is read again for a while.
  for _ in $(seq 15); do
    xwd -root -silent >"$work/screen.xwd" || fail "xwd"
    got=$("$here/xwd_pixels.py" "$work/screen.xwd" "${png[@]}" "${args[@]}")
    [[ $got == "$(printf '%s\n' "${want[@]}")" ]] && return
    sleep 0.2
  done
  fail "$name
--- expected
$(printf '%s\n' "${want[@]}")
--- got
$got"
}
# The panel inset by 16 (border red), its dark ground, the location in light
# blue and the red caret somewhere in the band under the source line.
panel="100,300=26303D 16,200=D04848 20,50,200x20~8CC8FF=near 20,90,520x20~FF5A5A=near"

# A syntax error at start-up: white around the report.
start broken.cmml "Syntax Error"
check "syntax error screen" --png "$work/syntax_error.png" 4,4=FFFFFF 550,200=FFFFFF $panel
grep -q "Initialization Failed" "$work/out" || fail "no console line for the failed load"
[[ $(grep -c "Syntax Error" "$work/out") == 1 ]] || fail "the syntax error was reported more than once"
if command -v xclip >/dev/null; then
  xdotool key c && sleep 0.3
  clip=$(timeout 5 xclip -o -selection clipboard)
  want="Syntax Error: expected an expression near ';' in Ship.mevok
Ship.mevok:1:32
extends Char; p = -1; x = (1 + ; update();
                               ^
  at project.classes.Ship ($work/errors/Ship.mevok:1:32)"
  [[ $clip == "$want" ]] || fail "the clipboard holds
$clip"
else
  echo "clipboard not checked: xclip is not installed"
fi
# The fix, then F5: the page runs, the report is gone.
cp "$work/errors/ShipFixed.mevok" "$work/errors/Ship.mevok"
touch -d '+2 seconds' "$work/errors/Ship.mevok"
xdotool key F5
for _ in $(seq 100); do grep -q "fixed and running" "$work/out" && break; sleep 0.1; done
grep -q "fixed and running" "$work/out" || fail "F5 after the fix did not run the page"
sleep 0.3
check "after F5" 100,300=00FF00 4,4=00FF00
xdotool key --delay 200 a a
wait $player
[[ $? == 2 ]] || fail "broken.cmml: exit status is not 2 (an error was reported)"
player=
echo "syntax error: screen, clipboard and F5 ok"

# A run-time error: the game (green) goes on around the report; Escape closes it.
start crash.cmml "ready"
check "run-time error screen" --png "$work/runtime_error.png" 4,4=00FF00 $panel
xdotool key Escape && sleep 0.4
check "after Escape" 100,300=00FF00
xdotool key --delay 200 a a
wait $player
[[ $? == 2 ]] || fail "crash.cmml: exit status is not 2"
player=
echo "run-time error: screen and Escape ok"
