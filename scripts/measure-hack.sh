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
  # ticks PID...: user and system clock ticks of the processes, added up.
  ticks() { local pid sum=0; for pid in "$@"; do sum=$((sum + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0))); done; echo $sum; }
  # of_this_run PID...: those of the processes that run in this session's NT prefix (other Wine
  # sessions may run on the same machine).
  of_this_run() {
    local pid
    for pid in "$@"; do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$CORVANTIS_WINE_ROOT/nt" && echo "$pid"
    done
  }
  x_pid=$(pgrep -f "Xvfb $DISPLAY" | head -n 1)
  # measure LABEL NAME "PIDS" [NAME "PIDS"...]: the CPU of each group of processes over $seconds,
  # in % of one core.
  measure() {
    local label=$1; shift
    local names=() groups=() before=() i
    while [ $# -gt 0 ]; do names+=("$1"); groups+=("$2"); shift 2; done
    for i in "${!groups[@]}"; do before+=("$(ticks ${groups[i]})"); done
    sleep "$seconds"
    printf '%-36s' "$label"
    for i in "${!groups[@]}"; do
      awk -v n="${names[i]}" -v d=$(($(ticks ${groups[i]}) - before[i])) -v t="$seconds" -v hz="$hz" \
        'BEGIN { printf "  %s %5.2f%%", n, 100 * d / hz / t }'
    done
    echo "  of one core"
  }

  "$native/x11/corvantis" -root &
  local hack=$!
  sleep 3  # start-up is not counted
  measure "native corvantis -root" corvantis "$hack" Xvfb "$x_pid"
  echo "native corvantis -root peak resident memory: $(awk '/VmHWM/ {print $2, $3}' "/proc/$hack/status")"
  kill "$hack"; wait "$hack" 2>/dev/null || true

  rm -f "$ini"
  "$top/scripts/wine-exec.sh" nt "$windows/bin/corvantis.scr" /s &
  local launcher=$! saver=""
  # The Windows process, not the script that started it.
  for _ in $(seq 300); do
    saver=$(for pid in $(of_this_run $(pgrep -f 'corvantis.scr /s')); do
      [ "$(cat "/proc/$pid/comm")" != bash ] && echo "$pid"; done | head -n 1)
    [ -n "$saver" ] && break
    sleep 0.1
  done
  sleep 5  # Wine's start-up is not counted
  measure "Windows corvantis.scr /s under Wine" corvantis.scr "$saver" \
    wineserver "$(of_this_run $(pgrep wineserver) | tr '\n' ' ')" Xvfb "$x_pid"
  kill "$saver" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
}
export -f inner
export top native windows seconds
bash "$top/scripts/wine-session.sh" "$windows/wine" "$windows/bin/wine_idle.exe" bash -c inner
