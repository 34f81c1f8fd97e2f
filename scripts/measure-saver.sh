#!/usr/bin/env bash
# measure-saver.sh [SECONDS] [MINUTES]: runs corvantis.scr /s full screen at 1920x1080 under Wine
# (private Xvfb) and reports
#   - the CPU it uses over SECONDS (default 30) as a share of one core: the saver's process, the
#     wineserver and the X server, once with the default settings and once with a margin that
#     leaves every frame empty (timer, fill and copy only, no strokes);
#   - the saver's resident memory after 1 minute and after MINUTES (default 10) of frames.
# Needs a built build/windows (bash scripts/test.sh or scripts/run-saver.sh builds it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30} minutes=${2:-10}
build=${CORVANTIS_BUILD_DIR:-$top/build/windows}
export CORVANTIS_SCREEN=1920x1080
unset DISPLAY

inner() {
  local ini="$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
  ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
  hz=$(getconf CLK_TCK)
  server_pid() { # the wineserver of this session's NT prefix (other sessions may run their own)
    local q
    for q in $(pgrep -f wineserver); do
      if tr '\0' '\n' <"/proc/$q/environ" 2>/dev/null | grep -qx "WINEPREFIX=$CORVANTIS_WINE_ROOT/nt"; then
        echo "$q"
        return 0
      fi
    done
    echo "measure-saver: no wineserver for $CORVANTIS_WINE_ROOT/nt" >&2
    return 1
  }
  x_pid() { echo "${CORVANTIS_X_PID:?the X server of this session is not known}"; }
  # The process that runs the image: wine-exec.sh writes the loader's pid, and Wine names the
  # process after the program once it has loaded it. Anything else is an error, never a 0 figure.
  saver_process() { # pid file
    local p=""
    for _ in $(seq 600); do
      p=$(cat "$1" 2>/dev/null || true)
      if [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2>/dev/null)" = corvantis.scr ]; then
        echo "$p"
        return 0
      fi
      sleep 0.1
    done
    echo "measure-saver: no process runs corvantis.scr (pid file: '${p}')" >&2
    return 1
  }
  run_one() { # label
    local pidfile; pidfile=$(mktemp)
    CORVANTIS_PID_FILE=$pidfile "$top/scripts/wine-exec.sh" nt "$build/bin/corvantis.scr" /s &
    local launcher=$!
    local p; p=$(saver_process "$pidfile") || { kill "$launcher" 2>/dev/null; exit 1; }
    rm -f "$pidfile"
    sleep 5  # let start-up finish before counting
    local s x; s=$(server_pid) || exit 1; x=$(x_pid)
    local p0 s0 x0; p0=$(ticks "$p") s0=$(ticks "$s") x0=$(ticks "$x")
    sleep "$seconds"
    local p1 s1 x1; p1=$(ticks "$p") s1=$(ticks "$s") x1=$(ticks "$x")
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = corvantis.scr ] || { echo "measure-saver: the saver ended early" >&2; exit 1; }
    awk -v l="$1" -v a=$((p1 - p0)) -v b=$((s1 - s0)) -v c=$((x1 - x0)) -v t="$seconds" -v hz="$hz" \
      'BEGIN { printf "%-32s saver %5.1f%%  wineserver %5.1f%%  Xvfb %5.1f%% of one core\n", l, 100*a/hz/t, 100*b/hz/t, 100*c/hz/t }'
    if [ "${2:-}" = memory ]; then
      # Resident memory of the saver's process (under qemu it includes the emulator's code cache),
      # each minute from the start.
      sleep $((60 - seconds - 5))
      for m in $(seq "$minutes"); do
        echo "resident memory after $m min: $(awk '/VmRSS/ {print $2}' "/proc/$p/status") kB"
        [ "$m" -lt "$minutes" ] && sleep 60
      done
    fi
    kill "$p" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
  }
  rm -f "$ini"
  if [ "$seconds" -gt 0 ]; then
    run_one "default settings"
    printf '[Setting]\r\nlen=9999\r\n' > "$ini"
    run_one "empty frames (margin 9999)"
    rm -f "$ini"
  fi
  if [ "$minutes" -gt 0 ]; then run_one "default settings, long run" memory; fi
}
export -f inner
export top build seconds minutes
bash "$top/scripts/wine-session.sh" "$build/wine" "$build/bin/wine_idle.exe" bash -c inner
