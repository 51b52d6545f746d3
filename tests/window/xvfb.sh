# Sourced by the window tests: skips the test (exit 77) when Xvfb or the X
# tools are missing, else starts an X server of its own, points SDL at it
# and ends it, and the player in $player, when the test ends. The helpers
# below wait on what a test checks (a line, a window, the screen, an exit)
# rather than on the clock, so a busy machine only makes them slower.
# usage: start_xvfb WORK
start_xvfb() {
  local work=$1 tool
  for tool in Xvfb xdotool xwd python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (setup.sh installs xvfb, xdotool and x11-apps)"
      exit 77
    fi
  done
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  player=
  trap 'kill -9 $player 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
  wait_until test -s "$work/display" || { echo "FAILED: Xvfb gave no display"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(cat "$work/display")
  export SDL_VIDEODRIVER=x11
  # Xvfb has no GPU; SDL's software renderer also keeps Mesa out of sanitizer runs.
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
}

# Runs COMMAND until it succeeds, every 50 ms for up to $wait_limit seconds;
# fails when it never did.
# usage: wait_until COMMAND...
wait_limit=60
wait_until() {
  local end=$((SECONDS + wait_limit))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# Whether FILE holds a line matching the grep pattern.
has_line() { grep -q -- "$2" "$1" 2>/dev/null; }

# Whether the process has ended.
has_ended() { ! kill -0 "$1" 2>/dev/null; }

# Puts the id of the player's visible window in $id.
find_window() { id=$(xdotool search --onlyvisible --name 'Mevok' 2>/dev/null | head -1) && [[ -n $id ]]; }

# Reads the screen into FILE and its pixels at the points of WANT (lines
# "POINT=VALUE" as xwd_pixels.py prints them) into $got; true when they are
# those of WANT.
# usage: screen_shows FILE WANT
screen_shows() {
  local file=$1 want=$2
  xwd -root -silent >"$file" || return 1
  got=$("$here/xwd_pixels.py" "$file" $(sed 's/=[^=]*$//' <<<"$want")) || return 1
  [[ $got == "$want" ]]
}

# Waits until the screen shows WANT (see screen_shows): a frame reaches the
# screen some time after the key or the start that asked for it. The last
# reading stays in FILE.
# usage: wait_screen WHAT FILE WANT
wait_screen() {
  wait_until screen_shows "$2" "$3" && return
  fail "$1 (no such screen within $wait_limit s)
--- expected
$3
--- got
$got"
}
