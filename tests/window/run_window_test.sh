#!/usr/bin/env bash
# The real window under Xvfb: the player opens the test page at scale 1 and
# at scale 2; a dump of the X screen must show the page's pixels at the
# window's place, times the factor; a key typed into the window (xdotool)
# must reach getkey, F10 must show the player's menu over the game, F3 the
# "Paused" mark, and SIGTERM must close a run without --frames. Without a
# sound device, the player's one line is all standard error shows.
# Exit 77 (skipped) when Xvfb or the X tools are missing.
# usage: run_window_test.sh MEVOK HOME WORK
set -uo pipefail
mevok=$1 home=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
rm -rf "$work" && mkdir -p "$work/home" && cp -r "$home/kernel" "$work/home/" && cp -r "$here/page" "$work/"
start_xvfb "$work"

fail() { echo "FAILED: $*"; [[ -f $work/out ]] && sed 's/^/  | /' "$work/out"; exit 1; }
# Whether the window ($id) is WIDTH x HEIGHT; its geometry is left in X, Y,
# WIDTH and HEIGHT.
geometry_is() { eval "$(xdotool getwindowgeometry --shell "$id")" && [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]; }

for scale in 1 2; do
  # Emptied here, not only by the player's redirection, which may come after
  # the first look: the last run's "ready" must not count for this one.
  : >"$work/out"
  "$mevok" --home "$work/home" --console --frames 6000 --scale "$scale" "$work/page/window.cmml" >"$work/out" 2>&1 &
  player=$!
  wait_until has_line "$work/out" '^ready' || fail "scale $scale: the page never got ready"
  wait_until find_window || fail "scale $scale: no window"
  # The game area, and the status bar of 20 below it.
  wait_until geometry_is $((560 * scale)) $((400 * scale + 20)) || fail "scale $scale: window is ${WIDTH}x$HEIGHT"
  point() { echo "$((X + $1 * scale)),$((Y + $2 * scale))"; }
  game="$(point 10 10)=FF0000
$(point 29 19)=FF0000
$(point 30 19)=00FF00
$(point 9 10)=00FF00
$(point 100 50)=0000FF
$(point 101 50)=00FF00"
  wait_screen "scale $scale: pixels differ" "$work/screen.xwd" "$game"
  # F10 opens the player's menu over the game: its bar covers the top.
  xdotool windowfocus --sync "$id" && xdotool key F10
  wait_screen "scale $scale: the menu did not show" "$work/menu.xwd" "$(point 300 5)=F0F0F0
$(point 300 40)=00FF00"
  # Escape closes it. F3 pauses and shows the "Paused" mark, 56 x 18 window
  # pixels whatever the scale, 4 in from the game area's top-right corner; F3
  # again resumes and takes it away.
  xdotool key Escape
  wait_screen "scale $scale: Escape did not close the menu" "$work/screen.xwd" "$game"
  right=$((X + 560 * scale))
  mark="$((right - 58)),$((Y + 6))
$((right - 5)),$((Y + 21))
$((right - 66)),$((Y + 6))"
  xdotool key F3
  wait_screen "scale $scale: no Paused mark" "$work/paused.xwd" "$(sed '1,2s/$/=333333/; 3s/$/=00FF00/' <<<"$mark")"
  xdotool key F3
  wait_screen "scale $scale: the Paused mark stayed" "$work/resumed.xwd" "$(sed 's/$/=00FF00/' <<<"$mark")"
  xdotool key --delay 200 a a
  wait_until has_ended $player
  grep -q 'key A reached getkey' "$work/out" || fail "scale $scale: key A did not reach getkey"
  has_ended $player || fail "scale $scale: the player still ran $wait_limit s after key A"
  wait $player || fail "scale $scale: exit status $?"
  player=
  echo "scale $scale: pixels, menu, pause mark and key ok"
done

# SIGTERM ends a windowed run without --frames as its last frame would.
: >"$work/out"
"$mevok" --home "$work/home" --console "$work/page/window.cmml" >"$work/out" 2>&1 &
player=$!
wait_until has_line "$work/out" '^ready' || fail "SIGTERM: the page never got ready"
kill -TERM $player
wait_until has_ended $player || fail "SIGTERM: the window still ran $wait_limit s later"
wait $player || fail "SIGTERM: exit status $?"
player=
echo "SIGTERM: the window closed"

# No sound device: ALSA, told of no card at all, must not print its own lines
# before the player's. Star Patrol starts its music on the title page.
cp -r "$home/Usr" "$home/tones.wdt" "$work/home/"
: >"$work/empty-alsa.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/empty-alsa.conf" "$mevok" --home "$work/home" --frames 60 >"$work/out" 2>&1 ||
  fail "no sound device: exit status $?"
# (The sanitizers' leak report may follow; it is no line of the player's.)
grep -q '^mevok: no sound device (.*); running silent$' "$work/out" || fail "no sound device: the player's line is missing"
! grep -q '^ALSA lib' "$work/out" || fail "no sound device: ALSA printed its own lines"
echo "no sound device: one line"
