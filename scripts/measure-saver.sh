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
  . "$top/scripts/process-figures.sh"
  local ini="$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
  local x=${CORVANTIS_X_PID:?the X server of this session is not known}
  run_one() { # label
    start_wine_saver "$build/bin/corvantis.scr" /s || exit 1
    local p=$saver_pid launcher=$saver_launcher
    sleep 5  # let start-up finish before counting
    local s; s=$(nt_wineservers)
    [ -n "$s" ] || { echo "measure-saver: no wineserver for $CORVANTIS_WINE_ROOT/nt" >&2; exit 1; }
    local p0 s0 x0; p0=$(cpu_ns "$p") s0=$(cpu_ns $s) x0=$(cpu_ns "$x")
    sleep "$seconds"
    local p1 s1 x1; p1=$(cpu_ns "$p") s1=$(cpu_ns $s) x1=$(cpu_ns "$x")
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = corvantis.scr ] || { echo "measure-saver: the saver ended early" >&2; exit 1; }
    printf '%-32s saver %6s%%  wineserver %6s%%  Xvfb %6s%% of one core\n' "$1" \
      "$(core_share $((p1 - p0)) "$seconds")" "$(core_share $((s1 - s0)) "$seconds")" \
      "$(core_share $((x1 - x0)) "$seconds")"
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
