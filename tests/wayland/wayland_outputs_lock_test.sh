#!/usr/bin/env bash
# wayland_outputs_lock_test.sh CORVANTIS: sway survives a saver on two outputs that are each
# disabled and enabled twice, then swaylock -f, a saver started under the lock, the unlock by the
# password and a key that ends that saver. The sequence runs CORVANTIS_ROUNDS times (3 unless
# set), each on a sway of its own; sway's death or an abort in its log fails the test. Then an
# output added under a locker that stays in the foreground (--lock-command swaylock).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
use_password
rounds=${CORVANTIS_ROUNDS:-3}

for round in $(seq "$rounds"); do
  start_sway
  second=$(add_output)
  sway_do output HEADLESS-1 mode 640x480 position 0 0
  sway_do output "$second" mode 640x480 position 640 0
  start_vnc HEADLESS-1
  vnc_pid=$vnc_server

  start_logged_saver "$hack" first
  wait_for 30 log_has "$wl_dir/first.log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "round $round: the saver did not get the keyboard"
  for _ in 1 2; do
    for output in HEADLESS-1 "$second"; do
      sway_do output "$output" disable
      sway_do output "$output" enable
    done
  done
  sway_survived "$round" "the outputs disabled and enabled under the saver"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "round $round: a key did not end the saver after the outputs changed"

  lock_with_saver_under "$hack" "$round"
  ok "round $round: sway survived outputs disabled and enabled under the saver, then a lock with a saver under it"

  kill "$vnc_pid" "$sway_pid"
  wait_for 10 stopped "$sway_pid" || fail "round $round: sway did not end on SIGTERM"
done

# A locker that stays in the foreground (--lock-command swaylock) and an output that comes while it
# holds the screen: the saver's cover there takes no key from the locker, the password unlocks, and
# the saver ends with its lock command.
start_sway
sway_do output HEADLESS-1 mode 640x480 position 0 0
start_vnc HEADLESS-1
"${as_locker[@]}" "$hack" --mode saver --lock-after 1 --lock-command "swaylock -c 00ff00" 2>"$wl_dir/foreground.log" &
pid=$!
started $pid
"${as_user[@]}" python3 "$screen_watch" HEADLESS-1 00ff00 60 || fail "foreground lock: the lock did not come"
third=$(add_output)
sway_do output "$third" mode 640x480 position 640 0
"${as_user[@]}" python3 "$screen_watch" "$third" 00ff00 60 || fail "foreground lock: the lock did not cover $third"
vnc type "$password" key 0xff0d
wait_for 30 none_running swaylock || fail "foreground lock: with $third added while locked, the password did not unlock"
ended_with 0 "$pid" 30 || fail "foreground lock: the saver did not end with its lock command (status $status)"
ok "an output added under a locker in the foreground: the saver takes no key from it, and the password unlocks"
