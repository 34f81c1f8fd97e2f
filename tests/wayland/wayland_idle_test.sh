#!/usr/bin/env bash
# wayland_idle_test.sh CORVANTIS: the saver started by Debian's swayidle as the README says
# (swayidle timeout SECONDS 'corvantis --mode saver', without -w) on headless sway, with wayvnc's
# pointer and keyboard: a move of 2 pixels keeps the saver, the wheel ends it with status 0; once
# the compositor has seen no input for the timeout, swayidle starts it again, and a key ends that
# one; then it does not come back at once (none runs for a fifth of the timeout after the key).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
timeout=5

start_sway
sway_do output HEADLESS-1 mode 640x480 position 0 0
start_vnc HEADLESS-1
vnc move "${pointer_rest[@]}"

# Each run of the saver: a line in runs, its WAYLAND_DEBUG log in saver.N.log, its exit status
# as a line of statuses.
cat >"$wl_dir/bin/idle_saver" <<EOF
#!/bin/sh
echo run >>"$wl_dir/home/runs"
n=\$(wc -l <"$wl_dir/home/runs")
WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$wl_dir/home/saver.\$n.log"
echo \$? >>"$wl_dir/home/statuses"
EOF
chmod 755 "$wl_dir/bin/idle_saver"
runs() { cat "$wl_dir/home/runs" 2>/dev/null | wc -l; }
ended_run() { [ "$(sed -n "$1p" "$wl_dir/home/statuses" 2>/dev/null)" = "$2" ]; }
"${as_user[@]}" swayidle timeout "$timeout" "$wl_dir/bin/idle_saver" >"$wl_dir/swayidle.log" 2>&1 &
started $!

# has_keyboard N: run N of the saver has the keyboard.
has_keyboard() { log_has "$wl_dir/home/saver.$1.log" 'wl_keyboard[@#][0-9]+\.enter\('; }
wait_for 60 has_keyboard 1 || fail "swayidle did not start the saver, or it got no keyboard"
log="$wl_dir/home/saver.1.log"
vnc move 100 100
wait_for 30 log_has "$log" 'wl_pointer[@#][0-9]+\.(enter\(.*|motion\([0-9]+, )100\.0+, 100\.0+\)' ||
  fail "the pointer did not come onto the saver at 100,100"
vnc move 102 100
wait_for 30 commits_after "$log" 'wl_pointer[@#][0-9]+\.motion\([0-9]+, 102\.0+, 100\.0+\)' 2 ||
  fail "the saver drew nothing after a move of 2 pixels"
[ "$(runs)" = 1 ] && [ ! -s "$wl_dir/home/statuses" ] || fail "a move of 2 pixels ended the saver"
vnc scroll 102 100 down
wait_for 30 ended_run 1 0 || fail "the wheel did not end the saver with status 0"
ok "started by swayidle: a move of 2 pixels keeps the saver, the wheel ends it with status 0"

wait_for 60 has_keyboard 2 || fail "after $timeout s without input, swayidle did not start the saver again"
vnc key 0x61
wait_for 30 ended_run 2 0 || fail "a key did not end the saver that swayidle started again"
for _ in $(seq $((timeout * 2))); do
  [ "$(runs)" = 2 ] && none_running corvantis || fail "the saver came back at once after the key"
  sleep 0.1
done
ok "idle again, the saver comes back; a key ends it, and it does not come back at once"
