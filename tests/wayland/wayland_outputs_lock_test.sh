#!/usr/bin/env bash
# wayland_outputs_lock_test.sh CORVANTIS: sway survives a saver on two outputs that are each
# disabled and enabled twice, then swaylock -f, a saver started under the lock, the unlock by the
# password and a key that ends that saver. The sequence runs CORVANTIS_ROUNDS times (3 unless
# set), each on a sway of its own; sway's death or an abort in its log fails the test.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
use_password
rounds=${CORVANTIS_ROUNDS:-3}

# sway_survived ROUND WHAT: fails the test when sway has ended or its log tells of heap
# corruption or a signal.
sway_survived() {
  local log="$wl_dir/sway$wl_sessions.log"
  if ! sway_alive || log_has "$log" 'corrupt|double free|free\(\)|malloc|Abort|SIG[A-Z]+'; then
    tail -n 20 "$log" >&2
    fail "round $1: sway did not survive $2"
  fi
}

# saver NAME: a saver with its WAYLAND_DEBUG log in $wl_dir/NAME.log; sets pid.
saver() {
  "${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$wl_dir/$1.log" &
  pid=$!
  started $pid
}

for round in $(seq "$rounds"); do
  start_sway
  second=$(add_output)
  sway_do output HEADLESS-1 mode 640x480 position 0 0
  sway_do output "$second" mode 640x480 position 640 0
  start_vnc HEADLESS-1
  vnc_pid=${started_pids[-1]}

  saver first
  wait_for 30 log_has "$wl_dir/first.log" 'wl_keyboard@[0-9]+\.enter\(' || fail "round $round: the saver did not get the keyboard"
  for _ in 1 2; do
    for output in HEADLESS-1 "$second"; do
      sway_do output "$output" disable
      sway_do output "$output" enable
    done
  done
  sway_survived "$round" "the outputs disabled and enabled under the saver"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "round $round: a key did not end the saver after the outputs changed"

  "${as_locker[@]}" swaylock -f -c 00ff00 >"$wl_dir/swaylock.log" 2>&1 || fail "round $round: swaylock -f failed"
  saver under
  wait_for 30 log_has "$wl_dir/under.log" 'zwlr_layer_surface_v1@[0-9]+\.configure\(' ||
    fail "round $round: the saver under the lock got no configure"
  vnc type "$password" key 0xff0d
  wait_for 30 none_running swaylock || fail "round $round: the password did not unlock swaylock"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "round $round: a key did not end the saver started under the lock"
  sway_survived "$round" "the lock, the saver under it and the unlock"
  ok "round $round: sway survived outputs disabled and enabled under the saver, then a lock with a saver under it"

  kill "$vnc_pid" "$sway_pid"
  wait_for 10 stopped "$sway_pid" || fail "round $round: sway did not end on SIGTERM"
done
