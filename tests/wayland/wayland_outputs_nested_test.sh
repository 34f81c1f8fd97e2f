#!/usr/bin/env bash
# wayland_outputs_nested_test.sh CORVANTIS PROBE: the saver on two outputs of a nested sway whose
# outputs really go and come: each output is unplugged and a new one added in its place, twice
# over. Each time the animation goes on on the output that remains, and the new output gets the
# black cover; the saver keeps running (the compositor moving the pointer off an output that went
# is no input), and a key ends it. Then swaylock -f, a saver started under the lock, the unlock by
# the password and a key that ends that saver. The sequence runs CORVANTIS_ROUNDS times (3 unless
# set), each on a sway of its own; sway's death or an abort in its log fails the test.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")
use_password
rounds=${CORVANTIS_ROUNDS:-3}

frames() { "${as_user[@]}" "$probe" frames "$1" 3 60 --blank "$desktop"; }
black() { "${as_user[@]}" "$probe" plain "$1" 000000 3 60; }

for round in $(seq "$rounds"); do
  start_nested_sway 2
  outputs=(WL-1 WL-2)
  start_logged_saver "$hack" first
  wait_for 30 log_has "$wl_dir/first.log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "round $round: the saver did not get the keyboard"
  for _ in 1 2; do
    for i in 0 1; do
      gone=${outputs[i]} kept=${outputs[1 - i]}
      unplug_output "$gone" || fail "round $round: $gone did not go"
      frames "$kept" || fail "round $round: no animation on $kept after $gone went"
      outputs[i]=$(add_output)
      black "${outputs[i]}" || fail "round $round: the new output ${outputs[i]} (in place of $gone) is not covered black"
      sway_survived "$round" "$gone unplugged and ${outputs[i]} added under the saver"
      stopped "$pid" && fail "round $round: the saver ended when $gone went"
    done
  done
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "round $round: a key did not end the saver after the outputs changed"

  lock_with_saver_under "$hack" "$round"
  ok "round $round: outputs unplugged and added under the saver, then a lock with a saver under it"

  kill "$sway_pid" "$outer_pid"
  wait_for 10 stopped "$sway_pid" || fail "round $round: the nested sway did not end on SIGTERM"
  wait_for 10 stopped "$outer_pid" || fail "round $round: the outer sway did not end on SIGTERM"
done
