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
  hz=$(getconf CLK_TCK)
  ticks() { local pid sum=0; for pid in "$@"; do sum=$((sum + $(awk '{print $14 + $15}' "/proc/$pid/stat"))); done; echo $sum; }
  x_pid=${CORVANTIS_X_PID:?the X server of this session is not known}
  program="" launcher="" others=()
  stop() { [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; [ -n "$program" ] && kill "$program" 2>/dev/null; true; }
  trap stop EXIT

  if [ "$kind" = native ]; then
    "$native/x11/corvantis" -root &
    program=$! launcher=$!
    name=corvantis
  else
    rm -f "$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
    local pidfile; pidfile=$(mktemp)
    CORVANTIS_PID_FILE=$pidfile "$top/scripts/wine-exec.sh" nt "$windows/bin/corvantis.scr" /s &
    launcher=$!
    name=corvantis.scr
    # Wine names the loader's process after the program once it has loaded it.
    for _ in $(seq 600); do
      program=$(cat "$pidfile" 2>/dev/null || true)
      [ -n "$program" ] && [ "$(cat "/proc/$program/comm" 2>/dev/null)" = corvantis.scr ] && break
      program=""
      sleep 0.1
    done
    rm -f "$pidfile"
    [ -n "$program" ] || { echo "soak: no process runs corvantis.scr" >&2; exit 1; }
    for q in $(pgrep wineserver); do
      tr '\0' '\n' <"/proc/$q/environ" 2>/dev/null | grep -qx "WINEPREFIX=$CORVANTIS_WINE_ROOT/nt" && others+=("$q")
    done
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
      p0=$(ticks "$program") x0=$(ticks "$x_pid")
      [ ${#others[@]} -gt 0 ] && w0=$(ticks "${others[@]}")
      t0=$(date +%s)
    fi
  done
  local p1 x1 w1="" t1
  p1=$(ticks "$program") x1=$(ticks "$x_pid") t1=$(date +%s)
  [ ${#others[@]} -gt 0 ] && w1=$(ticks "${others[@]}")
  echo "peak resident: $(awk '/VmHWM/ {print $2}' "/proc/$program/status") kB"
  if [ "$t1" -gt "$t0" ]; then
    share() { awk -v d="$1" -v t=$((t1 - t0)) -v hz="$hz" 'BEGIN { printf "%.2f%%", 100 * d / hz / t }'; }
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
  # A private Xvfb of that size for the native program alone.
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${CORVANTIS_SCREEN}x24" 3>"$numberfile" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -f "$numberfile"' EXIT
  for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
  [ -s "$numberfile" ] || { echo "soak: Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$numberfile")" CORVANTIS_X_PID=$xvfb bash -c inner
else
  bash "$top/scripts/wine-session.sh" "$windows/wine" "$windows/bin/wine_idle.exe" bash -c inner
fi
