#!/usr/bin/env bash
# measure-hack.sh [SECONDS]: the CPU that `corvantis -root` (the native X11 program) uses at
# 1920x1080 on a private Xvfb over SECONDS (default 30), as a share of one core, against the
# Windows build (corvantis.scr /s under Wine) on the same display in the same run; and the native
# program's peak resident memory. Both with the default settings. Needs built build/native and
# build/windows trees (bash scripts/test.sh builds both).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
native=${CORVANTIS_NATIVE_BUILD_DIR:-$top/build/native}
windows=${CORVANTIS_BUILD_DIR:-$top/build/windows}
export CORVANTIS_SCREEN=1920x1080
unset DISPLAY

inner() {
  local ini="$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
  hz=$(getconf CLK_TCK)
  ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
  x_pid=$(pgrep -f "Xvfb $DISPLAY" | head -n 1)
  # measure LABEL PID [PID...]: CPU of each process over $seconds, in % of one core.
  measure() {
    local label=$1; shift
    local before=() after=() i
    for pid in "$@"; do before+=("$(ticks "$pid")"); done
    sleep "$seconds"
    for pid in "$@"; do after+=("$(ticks "$pid")"); done
    printf '%-36s' "$label"
    for i in "${!before[@]}"; do
      awk -v n="$(cat "/proc/${@:$((i + 1)):1}/comm")" -v d=$((after[i] - before[i])) -v t="$seconds" -v hz="$hz" \
        'BEGIN { printf "  %s %5.2f%%", n, 100 * d / hz / t }'
    done
    echo " of one core"
  }

  "$native/x11/corvantis" -root &
  local hack=$!
  sleep 3  # start-up is not counted
  measure "native corvantis -root" "$hack" "$x_pid"
  echo "native corvantis -root peak resident memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$hack/status")"
  kill "$hack"; wait "$hack" 2>/dev/null || true

  rm -f "$ini"
  "$top/scripts/wine-exec.sh" nt "$windows/bin/corvantis.scr" /s &
  local launcher=$! saver=""
  for _ in $(seq 300); do saver=$(pgrep -f 'corvantis.scr /s' | head -n 1); [ -n "$saver" ] && break; sleep 0.1; done
  sleep 5  # Wine's start-up is not counted
  measure "Windows corvantis.scr /s under Wine" "$saver" "$(pgrep -x wineserver | head -n 1)" "$x_pid"
  kill "$saver" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
}
export -f inner
export top native windows seconds
bash "$top/scripts/wine-session.sh" "$windows/wine" "$windows/bin/wine_idle.exe" bash -c inner
