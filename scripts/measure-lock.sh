#!/usr/bin/env bash
# measure-lock.sh [-s SECONDS] [CORVANTIS...]: what the saver costs while the screen is locked, in
# one run on one headless sway at 1920x1080 (pixman renderer), against swaylock alone. Each row over
# SECONDS (default 20; the first 3 s after the lock holds are not counted), CPU as a share of one
# core:
#   1. swaylock alone: sway's CPU, the floor;
#   2. swaylock started beside a running saver (`--mode saver`), as an idle daemon's lock does;
#   3. a saver started under swaylock, as a second idle timeout does;
# for rows 2 and 3: sway's CPU and its ratio to row 1, the saver's CPU and its wake-ups a second.
# Each program given (build/native/program/corvantis by default; an older build to compare) gets
# rows 2 and 3.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=20 programs=()
while [ $# -gt 0 ]; do
  case $1 in
    -s) seconds=$2; shift 2 ;;
    -*) echo "usage: $0 [-s SECONDS] [CORVANTIS...]" >&2; exit 2 ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=("$top/build/native/program/corvantis")
. "$top/scripts/process-figures.sh"
. "$top/tests/wayland/wl_session.sh"

switches() { awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "/proc/$1/status"; }
row() { printf '| %-44s | %10s | %8s | %10s | %10s |\n' "$@"; }
# span SWAY_PID [SAVER_PID]: sets sway_share, saver_share and wakeups over $seconds.
span() {
  local s0 s1 p0=0 p1=0 w0=0 w1=0
  sleep 3
  s0=$(cpu_ns "$1")
  [ -z "${2:-}" ] || { p0=$(cpu_ns "$2"); w0=$(switches "$2"); }
  sleep "$seconds"
  s1=$(cpu_ns "$1")
  [ -z "${2:-}" ] || { p1=$(cpu_ns "$2"); w1=$(switches "$2"); }
  sway_share=$(core_share $((s1 - s0)) "$seconds")
  saver_share=$(core_share $((p1 - p0)) "$seconds")
  wakeups=$(awk -v n=$((w1 - w0)) -v t="$seconds" 'BEGIN { printf "%.2f", n / t }')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
locked() { "${as_user[@]}" python3 "$screen_watch" HEADLESS-1 00ff00 60 >/dev/null; }
unlock() {
  local pid
  for pid in $(session_pids swaylock); do kill -KILL "$pid" 2>/dev/null || true; done
  wait_for 30 none_running swaylock || fail "swaylock did not end"
}

echo "$seconds s each; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start_sway "output HEADLESS-1 mode 1920x1080"
start_vnc HEADLESS-1
row "while locked" "sway" "ratio" "saver" "wake-ups/s"
echo "|---|---|---|---|---|"
"${as_user[@]}" swaylock -f -c 00ff00
locked || fail "the lock did not show"
span "$sway_pid"
floor=$sway_share
row "swaylock alone" "$floor %" "1.00" "-" "-"
unlock
for program in "${programs[@]}"; do
  staged=$(stage "$program")
  name=$(basename "$(dirname "$(dirname "$program")")")/$(basename "$program")
  "${as_user[@]}" "$staged" --mode saver &
  saver=$!
  started $saver
  sleep 3
  "${as_user[@]}" swaylock -f -c 00ff00
  locked || fail "$name: the lock beside the saver did not show"
  span "$sway_pid" "$saver"
  row "$name: lock beside the saver" "$sway_share %" "$(ratio "$sway_share" "$floor")" "$saver_share %" "$wakeups"
  unlock
  vnc key 0x61
  wait_for 30 stopped "$saver" || kill "$saver"

  "${as_user[@]}" swaylock -f -c 00ff00
  locked || fail "$name: the lock did not show"
  "${as_user[@]}" "$staged" --mode saver &
  saver=$!
  started $saver
  span "$sway_pid" "$saver"
  row "$name: saver started under the lock" "$sway_share %" "$(ratio "$sway_share" "$floor")" "$saver_share %" "$wakeups"
  unlock
  wait_for 30 stopped "$saver" || kill "$saver"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
