#!/usr/bin/env bash
# measure-startup.sh [OLD_CORVANTIS]: start-up time and resident memory of the saver and of the
# settings window, as ratios measured in one run (the machines are shared and noisy).
#   - the saver: `corvantis --png DIR --frames 1 --size 64x64`, a whole run from start to exit,
#     build/native/program/corvantis against OLD_CORVANTIS (for example a build of an earlier
#     commit) when given, run alternately, median of 30 each;
#   - the settings window: from its start until its window is mapped on a private Xvfb, against
#     the saver's whole run, median of 5;
#   - the largest resident set of each (/usr/bin/time's %M).
# Neither reads the user's settings file (XDG_CONFIG_HOME points at an empty folder).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
new=$top/build/native/program/corvantis
old=${1:-}
window=$top/build/native/settings_window/corvantis-settings
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
Xvfb :93 -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:93
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

now() { date +%s.%N; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
run_saver() { local s; s=$(now); "$1" --png "$work/png" --frames 1 --size 64x64; echo "$(now) - $s" | bc; }

: >"$work/new" >"$work/old"
for _ in $(seq 30); do
  run_saver "$new" >>"$work/new"
  [ -z "$old" ] || run_saver "$old" >>"$work/old"
done
saver=$(median <"$work/new")
echo "saver start to exit: median $saver s"
if [ -n "$old" ]; then
  before=$(median <"$work/old")
  echo "saver against $old: $(echo "scale=2; $saver / $before" | bc) (median $before s before)"
fi

: >"$work/window"
for _ in $(seq 5); do
  s=$(now)
  "$window" &
  pid=$!
  xdotool search --sync --onlyvisible --name '^Corvantis Settings$' >/dev/null
  echo "$(now) - $s" | bc >>"$work/window"
  kill $pid; wait $pid 2>/dev/null || true
done
shown=$(median <"$work/window")
echo "settings window start to mapped: median $shown s, $(echo "scale=1; $shown / $saver" | bc) times the saver's whole run"

rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
echo "saver resident memory: $(rss "$new" --png "$work/png" --frames 1 --size 1920x1080) KiB at 1920x1080"
[ -z "$old" ] || echo "saver before: $(rss "$old" --png "$work/png" --frames 1 --size 1920x1080) KiB at 1920x1080"
"$window" & pid=$!
xdotool search --sync --onlyvisible --name '^Corvantis Settings$' >/dev/null
sleep 1  # a few frames of the preview
echo "settings window resident memory: $(awk '/VmHWM/ { print $2 }' /proc/$pid/status) KiB (peak, after its first frames)"
kill $pid
