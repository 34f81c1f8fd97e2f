#!/usr/bin/env bash
# measure-own-lock.sh [-s SECONDS] [CORVANTIS]: what corvantis costs as the session's own lock
# (ext-session-lock-v1), in one run on one headless sway at 1920x1080 (pixman renderer), against
# the plain saver; run it where sway has the protocol (1.8 on), as root (the programs run as the
# user nobody), e.g. `bash scripts/debian13.sh run bash scripts/measure-own-lock.sh`.
#   1. the saver alone (`--mode saver`): sway's CPU and the saver's, as a share of one core, over
#      SECONDS (default 20; the first 3 s are not counted);
#   2. `--mode lock`, locked and animating: the same, and each against row 1;
#   3. the time from a key to the password prompt: from the key event that the program reads to
#      the commit of its first frame with the prompt (its WAYLAND_DEBUG log, exact), and from the
#      key sent to the first screenshot that shows the prompt (bounded by grim's pace), 3 times.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=20
if [ "${1:-}" = -s ]; then seconds=$2; shift 2; fi
program=$(realpath "${1:-$top/build/native/program/corvantis}")
. "$top/scripts/process-figures.sh"
. "$top/tests/wayland/wl_session.sh"

pam_file=/etc/pam.d/corvantis
if [ ! -e "$pam_file" ]; then
  install -m 644 "$top/packaging/debian/pam.d/corvantis" "$pam_file"
  trap 'rm -f "$pam_file"; end_session' EXIT
fi
blue=5a8fd8  # the prompt's border while typing; the animation has no blue at all

row() { printf '| %-34s | %8s | %6s | %8s | %6s |\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# span PID: sets sway_share and program_share over $seconds.
span() { read -r sway_share program_share <<<"$(shares_over "$seconds" "$sway_pid" "$1")"; }
locked_in() { grep -qE 'ext_session_lock_v1[@#][0-9]+\.locked\(' "$1" 2>/dev/null; }
# Locked: sway's grey is gone (nothing else runs that covers it).
desktop_hidden() { ! "${as_user[@]}" python3 "$screen_watch" has HEADLESS-1 "$desktop"; }
prompt_shows() { "${as_user[@]}" python3 "$screen_watch" has HEADLESS-1 $blue; }
now_ms() { date +%s%3N; }

echo "$seconds s each; load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(sway --version)"
start_sway "output HEADLESS-1 mode 1920x1080"
start_vnc HEADLESS-1
staged=$(stage "$program")
row "1920x1080" "sway" "ratio" "program" "ratio"
echo "|---|---|---|---|---|"

"${as_user[@]}" "$staged" --mode saver &
saver=$!
started $saver
span $saver
plain_sway=$sway_share plain_program=$program_share
row "the saver alone" "$plain_sway %" "1.00" "$plain_program %" "1.00"
kill "$saver"
wait_for 30 stopped "$saver" || fail "the saver did not end"

"${as_user[@]}" "$staged" --mode lock &
lock=$!
started $lock
wait_for 60 desktop_hidden || fail "--mode lock did not lock"
span $lock
row "--mode lock, locked" "$sway_share %" "$(ratio "$sway_share" "$plain_sway")" "$program_share %" \
  "$(ratio "$program_share" "$plain_program")"

# The key to the prompt, with a lock that logs what it says and hears (which costs CPU, so not in
# the row above): it takes over the lock of the one killed (the session stays locked).
kill -9 $lock
"${as_user[@]}" WAYLAND_DEBUG=1 "$staged" --mode lock 2>"$wl_dir/keys.log" &
lock=$!
started $lock
wait_for 60 locked_in "$wl_dir/keys.log" || fail "a new --mode lock did not take the lock over"
prompt_hidden() { ! prompt_shows; }
screen=()
for round in 1 2 3; do
  wait_for 30 prompt_hidden || fail "round $round: the prompt shows before the key"
  start=$(now_ms)
  vnc key 0x61
  wait_for 30 prompt_shows || fail "round $round: the prompt did not show"
  screen+=($(($(now_ms) - start)))
  wait_for 30 prompt_hidden || fail "round $round: the prompt did not hide 10 s after the key"
done
# In the log: each key press, then the first commit after it (the frame that draws the prompt);
# WAYLAND_DEBUG's stamps are milliseconds.
logged=$(python3 - "$wl_dir/keys.log" <<'PY'
import re, sys
key_at, found = None, []
for line in open(sys.argv[1], errors="replace"):
    stamp = re.match(r"\[\s*(\d+\.\d+)\]", line)
    if not stamp:
        continue
    at = float(stamp.group(1))
    if re.search(r"wl_keyboard[@#]\d+\.key\(\d+, \d+, \d+, 1\)", line):
        key_at = at
    elif key_at is not None and re.search(r"-> wl_surface[@#]\d+\.commit\(", line):
        found.append(at - key_at)
        key_at = None
print(" ".join("%.1f" % ms for ms in found))
PY
)
echo
echo "key to the prompt, the program's commit (ms): $logged"
echo "key to the prompt, on the screen (ms, grim-bounded): ${screen[*]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
