# Sourced by the window tests: skips the test (exit 77) when Xvfb or the X
# tools are missing, else starts an X server of its own, points SDL at it
# and ends it, and the player in $player, when the test ends.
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
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  export SDL_VIDEODRIVER=x11
  # Xvfb has no GPU; SDL's software renderer also keeps Mesa out of sanitizer runs.
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
}
