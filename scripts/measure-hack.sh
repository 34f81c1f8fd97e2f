#!/usr/bin/env bash
# measure-hack.sh [-s SECONDS] [-r ROUNDS] [--no-shm] [--wine] [CORVANTIS...]
# Runs `corvantis -root` (build/native/x11/corvantis, or each program given) and, where Debian's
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
[ ${#programs[@]} -gt 0 ] || programs=("${CORVANTIS_NATIVE_BUILD_DIR:-$top/build/native}/x11/corvantis")
windows=${CORVANTIS_BUILD_DIR:-$top/build/windows}
stock=/usr/libexec/xscreensaver
export CORVANTIS_SCREEN=1920x1080

inner() {
  # cpu_ns PID...: the time on a processor of the processes' threads, added up, in ns (the
  # scheduler's own account: exact, where user and system clock ticks are only samples).
  cpu_ns() {
    local pid sum=0 task
    for pid in "$@"; do
      for task in /proc/"$pid"/task/*/schedstat; do
        sum=$((sum + $(cut -d' ' -f1 "$task" 2>/dev/null || echo 0)))
      done
    done
    echo $sum
  }
  # share NS: NS over $seconds in % of one core.
  share() { awk -v d="$1" -v t="$seconds" 'BEGIN { printf "%.2f", 100 * d / 1e9 / t }'; }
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
  # of_this_run PID...: those of the processes that run in this session's NT prefix (other Wine
  # sessions may run on the same machine).
  of_this_run() {
    local pid
    for pid in "$@"; do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$CORVANTIS_WINE_ROOT/nt" && echo "$pid"
    done
  }
  run_windows() {
    rm -f "$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini"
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
    measure "corvantis.scr /s, Wine" "$saver" "$(of_this_run $(pgrep wineserver) | tr '\n' ' ')"
    kill "$saver" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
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

# A private Xvfb of our own, stopped by its pid at the end.
numberfile=$(mktemp)
extension=()
[ "$noshm" = 1 ] && extension=(-extension MIT-SHM)
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${CORVANTIS_SCREEN}x24" "${extension[@]}" \
  3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$numberfile"' EXIT
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
[ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$numberfile")"
x_pid=$xvfb inner
