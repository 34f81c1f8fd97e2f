#!/usr/bin/env bash
# measure-hack.sh [-s SECONDS] [-r ROUNDS] [--no-shm] [--wine] [CORVANTIS...]
# Runs `corvantis -root` (build/native/program/corvantis, or each program given) and, where Debian's
# xscreensaver-data is installed, the stock hacks deco, penrose and galaxy, each `-root` with its
# defaults, one after the other on one private 1920x1080 Xvfb, and prints for each the program's
# CPU and the X server's CPU over SECONDS (default 20; the first 3 s after the start are not
# counted) as a share of one core, their sum, and the program's peak resident memory.
# -r ROUNDS repeats the whole sequence (default 1); the load average is printed before and after.
# --no-shm runs the X server without MIT-SHM (the program then draws through a server pixmap).
# --wine adds the Windows build (build/windows/bin/corvantis.scr /s under Wine, with its wineserver)
# on the same display; it needs a built build/windows tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=20 rounds=1 noshm=0 wine=0 programs=()
while [ $# -gt 0 ]; do
  case $1 in
    -s) seconds=$2; shift 2 ;;
    -r) rounds=$2; shift 2 ;;
    --no-shm) noshm=1; shift ;;
    --wine) wine=1; shift ;;
    [0-9]*) seconds=$1; shift ;;  # the older form: SECONDS alone
    -*) echo "usage: $0 [-s SECONDS] [-r ROUNDS] [--no-shm] [--wine] [CORVANTIS...]" >&2; exit 2 ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=("${CORVANTIS_NATIVE_BUILD_DIR:-$top/build/native}/program/corvantis")
windows=${CORVANTIS_BUILD_DIR:-$top/build/windows}
stock=/usr/libexec/xscreensaver
export CORVANTIS_SCREEN=1920x1080

inner() {
  . "$top/scripts/process-figures.sh"
  local x_pid=${CORVANTIS_X_PID:?the X server of this session is not known}
  share() { core_share "$1" "$seconds"; }
  # measure NAME PROGRAM_PIDS [HELPER_PIDS]: one line of the table; the helpers' CPU (a
  # wineserver) counts as the program's.
  measure() {
    local name=$1 pids=$2 helpers=${3:-}
    local p0 x0 p1 x1 peak pid kb=0
    p0=$(cpu_ns $pids $helpers) x0=$(cpu_ns "$x_pid")
    sleep "$seconds"
    p1=$(cpu_ns $pids $helpers) x1=$(cpu_ns "$x_pid")
    for pid in $pids; do
      peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
      [ "${peak:-0}" -gt "$kb" ] && kb=$peak
    done
    awk -v n="$name" -v p="$(share $((p1 - p0)))" -v x="$(share $((x1 - x0)))" -v kb="$kb" \
      'BEGIN { printf "| %-28s | %6.2f %% | %6.2f %% | %6.2f %% | %6.1f MB |\n", n, p, x, p + x, kb / 1024 }'
  }
  # run NAME COMMAND...: COMMAND on the root window, measured after 3 s, then ended by its pid.
  run() {
    local name=$1; shift
    "$@" &
    local pid=$!
    sleep 3
    if kill -0 "$pid" 2>/dev/null; then measure "$name" "$pid"; else echo "| $name | did not run |"; fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  }
  run_windows() {
    rm -f "$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
    if ! start_wine_saver "$windows/bin/corvantis.scr" /s; then
      echo "| corvantis.scr /s, Wine | did not run |"
      return
    fi
    sleep 5  # Wine's start-up is not counted
    measure "corvantis.scr /s, Wine" "$saver_pid" "$(nt_wineservers | tr '\n' ' ')"
    kill "$saver_pid" 2>/dev/null || true
    wait "$saver_launcher" 2>/dev/null || true
  }

  local round program hack label
  echo "display $DISPLAY at $CORVANTIS_SCREEN$([ "$noshm" = 1 ] && echo ", without MIT-SHM"), $seconds s each"
  for round in $(seq "$rounds"); do
    echo "round $round; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "| program                      | program  | X server |   sum    | peak resident |"
    echo "|---|---|---|---|---|"
    for program in "${programs[@]}"; do
      # Named by its path when several are compared.
      [ ${#programs[@]} = 1 ] && label=corvantis || label=$(realpath --relative-to="$top" "$program")
      run "$label" "$program" -root
    done
    for hack in deco penrose galaxy; do
      [ -x "$stock/$hack" ] && run "$hack (stock)" "$stock/$hack" -root
    done
    [ "$wine" = 1 ] && run_windows
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  done
}

export -f inner
export top windows seconds rounds noshm wine stock
export programs_list="${programs[*]}"
if [ "$wine" = 1 ]; then
  [ "$noshm" = 0 ] || { echo "--wine and --no-shm do not go together" >&2; exit 2; }
  unset DISPLAY
  exec bash "$top/scripts/wine-session.sh" "$windows/wine" "$windows/bin/wine_idle.exe" \
    bash -c 'read -ra programs <<<"$programs_list"; inner'
fi

# A private Xvfb of our own, stopped at the end.
. "$top/tests/x11/x_session.sh"
extension=()
[ "$noshm" = 1 ] && extension=(-extension MIT-SHM)
start_display -screen 0 "${CORVANTIS_SCREEN}x24" "${extension[@]}"
inner
