#!/usr/bin/env bash
# soak.sh native|windows MINUTES: a long run at 1920x1080 on a private Xvfb, to show that nothing
# grows and nothing stops.
#   native:  corvantis -root (build/native)
#   windows: corvantis.scr /s under Wine (build/windows), in the project's NT prefix
# Prints the program's resident memory after 1 minute, half-way and at the end, its CPU (and the X
# server's, and for Wine the wineserver's) as a share of one core from minute 1 to the end, and
# whether the frames still change at the end (two screenshots half a second apart differ, and
# neither is black). Exits non-zero when the program ended early or the frames stood still.
# CORVANTIS_NATIVE_BUILD_DIR and CORVANTIS_BUILD_DIR choose other build trees.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-} minutes=${2:-}
case "$kind:$minutes" in
  native:[1-9]* | windows:[1-9]*) ;;
  *) echo "usage: $0 native|windows MINUTES" >&2; exit 2 ;;
esac
case "$minutes" in *[!0-9]*) echo "usage: $0 native|windows MINUTES" >&2; exit 2 ;; esac
native=${CORVANTIS_NATIVE_BUILD_DIR:-$top/build/native}
windows=${CORVANTIS_BUILD_DIR:-$top/build/windows}
export CORVANTIS_SCREEN=1920x1080
unset DISPLAY

inner() {
  set -euo pipefail
  . "$top/scripts/process-figures.sh"
  x_pid=${CORVANTIS_X_PID:?the X server of this session is not known}
  program="" launcher="" others=()
  stop() { [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; [ -n "$program" ] && kill "$program" 2>/dev/null; true; }
  trap stop EXIT

  if [ "$kind" = native ]; then
    "$native/program/corvantis" -root &
    program=$! launcher=$!
    name=corvantis
  else
    rm -f "$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
    start_wine_saver "$windows/bin/corvantis.scr" /s || exit 1
    program=$saver_pid launcher=$saver_launcher
    name=corvantis.scr
    mapfile -t others < <(nt_wineservers)
  fi
  alive() { [ "$(cat "/proc/$program/comm" 2>/dev/null)" = "$name" ]; }
  resident() { awk '/VmRSS/ {print $2}' "/proc/$program/status"; }

  local start; start=$(date +%s)
  local marks; marks=$(printf '%s\n' 1 $((minutes / 2)) "$minutes" | awk '$1 > 0' | sort -nu)
  local p0="" x0="" w0="" m
  for m in $marks; do
    sleep $((start + 60 * m - $(date +%s)))
    alive || { echo "soak: $name ended before minute $m" >&2; exit 1; }
    echo "minute $m: $name resident $(resident) kB"
    if [ -z "$p0" ]; then
      p0=$(cpu_ns "$program") x0=$(cpu_ns "$x_pid")
      [ ${#others[@]} -gt 0 ] && w0=$(cpu_ns "${others[@]}")
      t0=$(date +%s)
    fi
  done
  local p1 x1 w1="" t1
  p1=$(cpu_ns "$program") x1=$(cpu_ns "$x_pid") t1=$(date +%s)
  [ ${#others[@]} -gt 0 ] && w1=$(cpu_ns "${others[@]}")
  echo "peak resident: $(awk '/VmHWM/ {print $2}' "/proc/$program/status") kB"
  if [ "$t1" -gt "$t0" ]; then
    share() { echo "$(core_share "$1" $((t1 - t0)))%"; }
    echo "CPU from minute 1 to minute $minutes, of one core: $name $(share $((p1 - p0))), Xvfb $(share $((x1 - x0)))${w1:+, wineserver $(share $((w1 - w0)))}"
  fi

  # Still animating: two screenshots half a second apart, neither black, not the same.
  local a b
  a=$(import -window root -depth 8 rgb:- | md5sum) ; sleep 0.5
  b=$(import -window root -depth 8 rgb:- | md5sum)
  black=$(import -window root -depth 8 -format '%[fx:maxima]' info:)
  if [ "$a" != "$b" ] && [ "$black" != 0 ]; then
    echo "frames still changing at minute $minutes: yes"
  else
    echo "frames still changing at minute $minutes: NO" >&2
    exit 1
  fi
}
export -f inner
export top kind minutes native windows

if [ "$kind" = native ]; then
  # A private Xvfb of that size for the native program alone, stopped at the end.
  . "$top/tests/x11/x_session.sh"
  start_display -screen 0 "${CORVANTIS_SCREEN}x24"
  bash -c inner
else
  bash "$top/scripts/wine-session.sh" "$windows/wine" "$windows/bin/wine_idle.exe" bash -c inner
fi
