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
  # Emptied before the start: the last run's lines must not count for this one.
  : >"$work/out"
  "$mevok" --home "$work/home" --console --frames 6000 "$work/errors/$1" >"$work/out" 2>&1 &
  player=$!
  wait_until has_line "$work/out" "$2" || fail "$1: no line '$2'"
  wait_until find_window || fail "$1: no window"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool windowfocus --sync "$id"
}
# Waits until points of the game area (x,y game pixels, or x,y,WxH~RRGGBB
# boxes) show on the screen: check NAME [--png FILE] WANT...
check() {
  local name=$1 png= want=() p
  shift
  if [[ $1 == --png ]]; then png=$2; shift 2; fi
  for p in "$@"; do
    local point=${p%=*} rest=
    local x=${point%%,*} tail=${point#*,}
    local y=${tail%%,*}
    [[ $tail == *,* ]] && rest=,${tail#*,}
    want+=("$((X + x)),$((Y + y))$rest=${p#*=}")
  done
  wait_screen "$name" "$work/screen.xwd" "$(printf '%s\n' "${want[@]}")"
  [[ -z $png ]] || "$here/xwd_pixels.py" "$work/screen.xwd" --png "$png" "$X,$Y,560x400" || fail "$name: no PNG"
}
# Whether the clipboard holds TEXT.
clipboard_is() { clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [[ $clip == "$1" ]]; }
# Waits for the player's exit; gives its status.
ended() { wait_until has_ended $player || fail "$1: the player still ran $wait_limit s after key A"; wait $player; }
# The panel inset by 16 (border red), its dark ground, the location in light
# blue and the red caret somewhere in the band under the source line.
panel="100,300=26303D 16,200=D04848 20,50,200x20~8CC8FF=near 20,90,520x20~FF5A5A=near"

# A syntax error at start-up: white around the report.
start broken.cmml "Syntax Error"
check "syntax error screen" --png "$work/syntax_error.png" 4,4=FFFFFF 550,200=FFFFFF $panel
grep -q "Initialization Failed" "$work/out" || fail "no console line for the failed load"
[[ $(grep -c "Syntax Error" "$work/out") == 1 ]] || fail "the syntax error was reported more than once"
if command -v xclip >/dev/null; then
  xdotool key c
  want="Syntax Error: expected an expression near ';' in Ship.mevok
Ship.mevok:1:32
extends Char; p = -1; x = (1 + ; update();
                               ^
  at project.classes.Ship ($work/errors/Ship.mevok:1:32)"
  clip=
  wait_until clipboard_is "$want" || fail "the clipboard holds
$clip"
else
  echo "clipboard not checked: xclip is not installed"
fi
# The fix, then F5: the page runs, the report is gone.
cp "$work/errors/ShipFixed.mevok" "$work/errors/Ship.mevok"
touch -d '+2 seconds' "$work/errors/Ship.mevok"
xdotool key F5
wait_until has_line "$work/out" "fixed and running" || fail "F5 after the fix did not run the page"
check "after F5" 100,300=00FF00 4,4=00FF00
xdotool key --delay 200 a a
ended broken.cmml
[[ $? == 2 ]] || fail "broken.cmml: exit status is not 2 (an error was reported)"
player=
echo "syntax error: screen, clipboard and F5 ok"

# A run-time error: the game (green) goes on around the report; Escape closes it.
start crash.cmml "ready"
check "run-time error screen" --png "$work/runtime_error.png" 4,4=00FF00 $panel
xdotool key Escape
check "after Escape" 100,300=00FF00
xdotool key --delay 200 a a
ended crash.cmml
[[ $? == 2 ]] || fail "crash.cmml: exit status is not 2"
player=
echo "run-time error: screen and Escape ok"
