#!/usr/bin/env bash
# wayland_fullscreen.sh - the program in full screen under a Wayland
# compositor: weston, its X11 backend on a private 1280 x 720 Xvfb. The show
# must draw its 4:3 picture centred, 960 x 720, with black pillars beside it
# (the compositor cannot switch modes, so the window is desktop-sized and
# the program keeps its picture 4:3 inside it). A screenshot of weston's
# output a few seconds into the show is read back and measured.
# Usage: wayland_fullscreen.sh PROGRAM (the built talvenhold, content beside it).
# Depends on Debian's xvfb, weston and imagemagick.
set -euo pipefail

program=$1
for tool in Xvfb weston import convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
# Ends a child: asked first, killed if it has not gone within 5 s.
stop() {
  kill "$1" 2>/dev/null || return 0
  (sleep 5; kill -9 "$1" 2>/dev/null) &
  local watchdog=$!
  wait "$1" 2>/dev/null || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
}
# Last started, first stopped: the program before its compositor. With its
# Wayland display gone first, the window decorations' library spins in the
# program's event pump and never returns to see the signal.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop "${pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $2 seconds for the command in $1 to succeed.
await() {
  local tries=$(($2 * 10))
  until eval "$1"; do
    tries=$((tries - 1))
    [[ $tries -gt 0 ]] || return 1
    sleep 0.1
  done
}

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
await '[[ -s "$work/display" ]]' 20 || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# weston's X11 output is a plain window filling the screen (no window
# manager places it); its Wayland socket lives in a private runtime folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --width=1280 --height=720 --socket=talv-wayland --idle-time=0 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
await '[[ -S "$XDG_RUNTIME_DIR/talv-wayland" ]]' 30 || { echo "FAIL: weston did not start"; cat "$work/weston.log"; exit 1; }

cd "$(dirname "$program")"
WAYLAND_DISPLAY=talv-wayland SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$program" >"$work/program.log" 2>&1 &
pids+=($!)
program_pid=$!
# A few seconds in, the first segment's picture reaches every edge of the frame.
sleep 6
kill -0 "$program_pid" 2>/dev/null || { echo "FAIL: the program ended early"; cat "$work/program.log"; exit 1; }
import -window root "$work/shot.png"

# Brightest and mean grey level (0 .. 255) of a rectangle WxH+X+Y.
brightest() { convert "$work/shot.png" -crop "$1" +repage -colorspace gray -format '%[fx:round(maxima*255)]' info:; }
mean() { convert "$work/shot.png" -crop "$1" +repage -colorspace gray -format '%[fx:round(mean*255)]' info:; }

failed=0
expect() {  # what, value, comparison, bound
  if awk -v v="$2" -v b="$4" "BEGIN { exit !(v $3 b) }"; then
    echo "ok: $1 = $2 ($3 $4)"
  else
    echo "FAIL: $1 = $2, expected $3 $4"
    failed=1
  fi
}
expect "brightest level of the left pillar (x 0..159)" "$(brightest 160x720+0+0)" "<=" 2
expect "brightest level of the right pillar (x 1120..1279)" "$(brightest 160x720+1120+0)" "<=" 2
# The picture itself reaches each of its four edges.
expect "mean level inside the picture's left edge" "$(mean 16x720+160+0)" ">=" 3
expect "mean level inside the picture's right edge" "$(mean 16x720+1104+0)" ">=" 3
expect "mean level inside the picture's top edge" "$(mean 960x16+160+0)" ">=" 3
expect "mean level inside the picture's bottom edge" "$(mean 960x16+160+704)" ">=" 3
if [[ $failed -ne 0 ]]; then
  cp "$work/shot.png" "${TMPDIR:-/tmp}/wayland_fullscreen_failed.png"
  echo "the screenshot is ${TMPDIR:-/tmp}/wayland_fullscreen_failed.png"
fi
exit $failed
