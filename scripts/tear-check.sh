#!/usr/bin/env bash
# tear-check.sh [ROUNDS] [WIDTHxHEIGHT] [CORVANTIS]: looks for torn frames on a display without
# MIT-SHM, where every frame travels through the X connection. Each round starts `corvantis -root`
# at 200 frames a second on a private Xvfb without MIT-SHM and lets the display test's probe read
# the screen until it has seen 6 frames, each of which must be exactly a frame of the animation;
# a screen that shows parts of two frames fails the round. Prints the rounds and the failures.
# Defaults: 30 rounds, 1280x1024, build/native/program/corvantis (the probe from build/native).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-30} size=${2:-1280x1024}
hack=${3:-$top/build/native/program/corvantis}
probe=$top/build/native/tests/x11/screen_probe
settings=(-speed 7 -x-offset 20 -margin 120)
. "$top/tests/x11/x_session.sh"
start_display -screen 0 "${size}x24" -extension MIT-SHM

failures=0
for _ in $(seq "$rounds"); do
  "$hack" -root -delay 5000 "${settings[@]}" &
  pid=$!
  # 6 frames at this rate are seen within the first 255 frames, where each pen colour names one
  # frame only.
  if ! "$probe" frames root 6 60 "${settings[@]}" >/dev/null; then failures=$((failures + 1)); fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
echo "rounds $rounds, failures $failures"
[ "$failures" = 0 ]
