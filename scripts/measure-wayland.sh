#!/usr/bin/env bash
# measure-wayland.sh [-s SECONDS] [CORVANTIS]: what the program costs on Wayland, against X11, in one
# run on this machine (build/native/program/corvantis unless another is given). Each over SECONDS
# (default 30; the first 3 s after a start are not counted), CPU as a share of one core:
#   1. the saver, `--mode saver`, on headless sway at 1920x1080 (pixman renderer): the program, sway,
#      their sum, the program's peak resident memory;
#   2. `corvantis -root` on a private Xvfb at 1920x1080: the program, Xvfb, their sum, peak memory;
#   3. the background, `--mode background`, under a fullscreen window (sway sends it no frame
#      callbacks then): the program's CPU and its wake-ups per second (context switches).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=30
while [ $# -gt 0 ]; do
  case $1 in
    -s) seconds=$2; shift 2 ;;
    -*) echo "usage: $0 [-s SECONDS] [CORVANTIS]" >&2; exit 2 ;;
    *) program=$(realpath "$1"); shift ;;
  esac
done
program=${program:-$top/build/native/program/corvantis}
[ -x "$program" ] || { echo "$0: no program at $program (build it first)" >&2; exit 1; }
. "$top/scripts/process-figures.sh"
. "$top/tests/wayland/wl_session.sh"

# switches PID: the process's voluntary and involuntary context switches, added up.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "/proc/$1/status"; }
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
row() { printf '| %-34s | %8s | %8s | %8s | %s |\n' "$@"; }

# measure NAME PROGRAM_PID SERVER_PID: one row of the table.
measure() {
  local program_share server_share
  read -r program_share server_share <<<"$(shares_over "$seconds" "$2" "$3")"
  row "$1" "$program_share %" "$server_share %" \
    "$(awk -v a="$program_share" -v b="$server_share" 'BEGIN { printf "%.2f", a + b }') %" "$(peak_mb "$2") MB"
}

echo "$seconds s each; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
row "1920x1080, defaults" "program" "server" "sum" "peak resident"
echo "|---|---|---|---|---|"
staged=$(stage "$program")
start_sway "output HEADLESS-1 mode 1920x1080"
"${as_user[@]}" "$staged" --mode saver &
saver=$!
started $saver
measure "Wayland: --mode saver, sway" "$saver" "$sway_pid"
kill "$saver"

start_display -screen 0 1920x1080x24
"$program" -root &
hack=$!
started $hack
measure "X11: -root, Xvfb" "$hack" "$CORVANTIS_X_PID"
kill "$hack"

start_sway "output HEADLESS-1 mode 1920x1080" 'for_window [app_id="corvantis"] fullscreen enable'
"${as_user[@]}" "$staged" --mode background &
background=$!
started $background
sleep 3
"${as_user[@]}" "$staged" &
started $!
wait_for 30 window_rect corvantis >/dev/null || fail "no fullscreen window came"
sleep 3
w0=$(switches "$background") c0=$(cpu_ns "$background")
sleep "$seconds"
w1=$(switches "$background") c1=$(cpu_ns "$background")
echo
echo "covered by a fullscreen window: the background's CPU $(core_share $((c1 - c0)) "$seconds") % of a core," \
  "$(awk -v n=$((w1 - w0)) -v t="$seconds" 'BEGIN { printf "%.2f", n / t }') wake-ups a second, peak resident $(peak_mb "$background") MB"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
