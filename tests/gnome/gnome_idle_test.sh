#!/usr/bin/env bash
# gnome_idle_test.sh CORVANTIS_IDLE GNOME_STANDIN: corvantis-idle on mutter 43 (nested on a
# private Xvfb, under dbus-run-session, as an unprivileged user) with a stand-in saver and
# gnome_standin as GNOME's session manager and screen saver:
# - its login entry, written by --autostart and started as GNOME starts one (gio launch, through
#   GLib's reading of the Exec key), starts the saver with the options passed on, word for word;
# - mutter's idle time starts one saver; input and another idle period start the next;
# - it holds no inhibitor (GNOME's own blank and lock come as before);
# - GNOME's blank or lock ends the running saver and holds the next back while it is up;
# - an idle inhibitor holds the saver back, and its going starts it;
# - the session's end (mutter and its bus going) ends it, with status 0, and its saver.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gnome_session.sh"
idle_program=$(stage "$1")
standin=$(stage "$2")
make_stand_in_saver
# asked_again COUNT: corvantis-idle has asked IsInhibited more than COUNT times.
asked_again() { [ "$(grep -c '^IsInhibited 8 ' "$standin_log")" -gt "$1" ]; }

start_gnome_bus mutter
start_standin "$standin"
ok "mutter 43 runs nested on the Xvfb with its IdleMonitor; gnome_standin owns GNOME's session manager and screen saver"

# The login entry: written, accepted by desktop-file-validate, and started as GNOME starts it, with
# the one change a short test needs (seconds for minutes).
config="$wl_dir/home/config"
"${as_user[@]}" XDG_CONFIG_HOME="$config" "$idle_program" --autostart 5 --saver "$stand_in_saver" \
  --lock-after 60 --lock-command "echo 'a \"quoted\" \$word' 100%" || fail "--autostart failed"
entry="$config/autostart/corvantis-idle.desktop"
[ -f "$entry" ] || fail "--autostart wrote no $entry"
desktop-file-validate "$entry" | grep -v ': hint: ' && fail "desktop-file-validate finds faults in the entry"
grep -qx "Exec=$idle_program --minutes 5 .*" "$entry" || fail "the entry runs no $idle_program --minutes 5: $(grep Exec "$entry")"
sed 's/ --minutes 5 / --seconds 2 /' "$entry" >"$wl_dir/short.desktop"
chmod 644 "$wl_dir/short.desktop"
"${as_user[@]}" XDG_CURRENT_DESKTOP=GNOME gio launch "$wl_dir/short.desktop" || fail "gio launch could not start the entry"
wait_for 30 starts_reach 1 || fail "the entry's corvantis-idle started no saver"
expected="start $(saver_pid 1) --mode saver --lock-after 60 --lock-command echo 'a \"quoted\" \$word' 100%"
[ "$(head -n 1 "$saver_log")" = "$expected" ] ||
  fail "the saver got other arguments through the entry: $(head -n 1 "$saver_log") (expected: $expected)"
launched=$(session_pids corvantis-idle)
[ "$(wc -w <<<"$launched")" = 1 ] || fail "not one corvantis-idle from the entry: $launched"
kill "$launched"
wait_for 30 log_has "$saver_log" "^term $(saver_pid 1)\$" || fail "corvantis-idle ended by SIGTERM left its saver running"
wait_gone "$launched" 30 || fail "corvantis-idle did not end on SIGTERM"
"${as_user[@]}" XDG_CONFIG_HOME="$config" "$idle_program" --no-autostart || fail "--no-autostart failed"
[ ! -e "$entry" ] || fail "--no-autostart left $entry"
"${as_user[@]}" XDG_CONFIG_HOME="$config" "$idle_program" --no-autostart || fail "--no-autostart without an entry failed"
ok "the login entry starts the saver with its options word for word, and goes again with --no-autostart"

: >"$saver_log"
user_input
"${as_user[@]}" "$idle_program" --seconds 2 --saver "$stand_in_saver" 2>"$wl_dir/idle.log" &
idle_pid=$!
started $idle_pid
wait_for 30 starts_reach 1 || fail "no saver after mutter's idle time"
user_input
note "input came"
kill -USR1 "$(saver_pid 1)"
wait_for 30 starts_reach 2 || fail "no second saver after input and another idle period"
follows "$saver_log" '^note input came$' '^start ' || fail "the second saver started before the input"
ok "mutter's idle time starts the saver; after input the next idle period starts the next"

grep -q '^Inhibit' "$standin_log" && fail "corvantis-idle took an inhibitor: $(grep '^Inhibit' "$standin_log")"
grep -q '^IsInhibited 8 ' "$standin_log" || fail "corvantis-idle never asked IsInhibited with the idle flag (8)"
ok "it holds no inhibitor, and asks for the idle flag's"

lock_screen true
wait_for 30 log_has "$saver_log" "^term $(saver_pid 2)\$" || fail "GNOME's lock did not end the saver"
user_input
wait_for 30 idle_beyond 3000 || fail "mutter's idle time does not pass"
note "unlock"
lock_screen false
wait_for 30 starts_reach 3 || fail "no saver once the screen is unlocked after an idle period"
follows "$saver_log" '^note unlock$' '^start ' || fail "a saver started while GNOME's lock was up"
ok "GNOME's lock ends the saver, and none starts while it is up"

# The inhibitors are taken, and corvantis-idle has heard of them, before the input that begins
# the next idle period.
suspend_cookie=$(idle_inhibit 4)
cookie=$(idle_inhibit 8)
[ -n "$suspend_cookie" ] && [ -n "$cookie" ] || fail "no cookie from Inhibit"
wait_for 30 log_has "$standin_log" "^IsInhibited 8 .*: true\$" || fail "corvantis-idle did not ask about the new inhibitors"
user_input
kill -USR1 "$(saver_pid 3)"
wait_for 30 idle_beyond 3000 || fail "mutter's idle time does not pass"
asked=$(grep -c '^IsInhibited 8 ' "$standin_log")
idle_uninhibit "$suspend_cookie"
wait_for 30 asked_again "$asked" || fail "corvantis-idle did not ask about the inhibitors again"
note "uninhibit"
idle_uninhibit "$cookie"
wait_for 30 starts_reach 4 || fail "no saver once the idle inhibitor went"
follows "$saver_log" '^note uninhibit$' '^start ' || fail "a saver started while an idle inhibitor was held"
ok "an idle inhibitor holds the saver back, and its going starts it (asked with the idle flag alone)"

kill "$session_pid"
ended_with 0 "$idle_pid" 30 || fail "corvantis-idle did not end with status 0 with the session (status $status)"
wait_for 30 log_has "$saver_log" "^term $(saver_pid 4)\$" || fail "the session's end left the saver running"
[ -s "$wl_dir/idle.log" ] && fail "corvantis-idle wrote: $(cat "$wl_dir/idle.log")"
ok "the session's end ends corvantis-idle (status 0) and its saver, and it wrote nothing on stderr"
