#!/usr/bin/env bash
# gnome_idle_errors_test.sh CORVANTIS_IDLE CORVANTIS GNOME_STANDIN: corvantis-idle where it
# cannot do its work, each time one line on stderr and exit status 1:
# - a session bus without mutter's IdleMonitor (sway's or KWin's): the line names swayidle;
# - no session bus at all; a saver program that is not there;
# - a saver that fails: its reason in corvantis-idle's one line, and no second start;
# - GNOME on Xorg, refused at once although mutter is there;
# - not a failure, and corvantis-idle goes on: a saver whose compositor closed its connection;
# - the real corvantis on mutter: either it shows there (a key ends it, the next idle period
#   starts the next, and GNOME's lock ends that one), or it cannot, and then corvantis-idle ends
#   as with any saver that fails.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gnome_session.sh"
idle_program=$(stage "$1")
corvantis=$(stage "$2")
standin=$(stage "$3")
make_stand_in_saver

# one_line_status_1 WHAT PATTERN COMMAND...: the command ends with status 1 and one line on stderr
# that matches PATTERN (an extended regular expression).
one_line_status_1() {
  local what=$1 pattern=$2; shift 2
  "$@" 2>"$wl_dir/err.log" &
  local pid=$!
  started $pid
  ended_with 1 "$pid" 30 || fail "$what: status $status, not 1"
  [ "$(wc -l <"$wl_dir/err.log")" = 1 ] && log_has "$wl_dir/err.log" "$pattern" ||
    fail "$what: not one line matching $pattern: $(cat "$wl_dir/err.log")"
  ok "$what: $(cat "$wl_dir/err.log")"
}

start_gnome_bus none
one_line_status_1 "a bus without mutter" \
  "^corvantis-idle: no GNOME idle monitor .*org\.gnome\.Mutter\.IdleMonitor.*swayidle timeout 300 'corvantis --mode saver'\$" \
  "${as_user[@]}" "$idle_program" --saver "$stand_in_saver"
one_line_status_1 "no session bus" '^corvantis-idle: no session bus ' \
  "${as_user[@]}" DBUS_SESSION_BUS_ADDRESS=unix:path="$wl_dir/no-bus" "$idle_program" --saver "$stand_in_saver"
one_line_status_1 "no saver program" '^corvantis-idle: no saver program "/nowhere/corvantis"' \
  "${as_user[@]}" "$idle_program" --saver /nowhere/corvantis
kill "$session_pid"

start_gnome_bus mutter
start_standin "$standin"
one_line_status_1 "a saver that fails" \
  '^corvantis-idle: the saver .*stand-in-saver failed \(it cannot show here\); no saver is started again$' \
  "${as_user[@]}" CORVANTIS_TEST_FAIL="stand-in: it cannot show here" "$idle_program" --seconds 1 --saver "$stand_in_saver"
[ "$(saver_starts)" = 1 ] || fail "the failing saver was started $(saver_starts) times"

# GNOME on Xorg, where the saver cannot show: refused at once, although mutter's idle monitor is
# there, not at the first idle period.
one_line_status_1 "GNOME on Xorg" \
  '^corvantis-idle: this is GNOME on Xorg, where the saver cannot show \(it needs a Wayland session\): ' \
  "${as_user[@]}" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 "$idle_program" --seconds 1 --saver "$stand_in_saver"
[ "$(saver_starts)" = 1 ] || fail "a saver was started on GNOME on Xorg"

# A saver whose compositor closed its connection while it showed (mutter restarted): its line is
# passed on, corvantis-idle goes on, and the next idle period starts another saver.
: >"$saver_log"
gone="corvantis: the Wayland compositor closed the connection (Broken pipe)"
"${as_user[@]}" CORVANTIS_TEST_FAIL="$gone" "$idle_program" --seconds 1 --saver "$stand_in_saver" 2>"$wl_dir/gone.log" &
idle_pid=$!
started $idle_pid
wait_for 30 starts_reach 1 || fail "no saver after mutter's idle time"
wait_for 30 eval 'grep -qxF "$gone" "$wl_dir/gone.log"' || fail "the saver's line was not passed on: $(cat "$wl_dir/gone.log")"
user_input
wait_for 30 starts_reach 2 ||
  fail "no saver after the next idle period once the compositor had closed the last one's connection: $(cat "$wl_dir/gone.log")"
stopped "$idle_pid" && fail "corvantis-idle ended when the compositor closed its saver's connection: $(cat "$wl_dir/gone.log")"
kill "$idle_pid"
wait_gone "$idle_pid" 30 || fail "corvantis-idle did not end on SIGTERM"
ok "a compositor that closed the saver's connection is no failure: the next idle period started another"

# The real saver, started by corvantis-idle on mutter.
"${as_user[@]}" "$idle_program" --seconds 1 --saver "$corvantis" 2>"$wl_dir/real.log" &
idle_pid=$!
started $idle_pid
real_saver_shows() { [ -n "$(session_pids corvantis)" ]; }
idle_ended() { stopped "$idle_pid"; }
wait_for 60 eval 'real_saver_shows || idle_ended' || fail "corvantis-idle neither started corvantis nor ended"
if idle_ended; then
  ended_with 1 "$idle_pid" 30 || fail "corvantis-idle ended with status $status after the real saver failed"
  [ "$(wc -l <"$wl_dir/real.log")" = 1 ] && log_has "$wl_dir/real.log" '^corvantis-idle: the saver .*corvantis failed \(.+\); no saver is started again$' ||
    fail "not one line about the real saver's failure: $(cat "$wl_dir/real.log")"
  ok "the real corvantis cannot show on mutter; corvantis-idle says why in one line and ends: $(cat "$wl_dir/real.log")"
else
  # xdotool's keys reach mutter's clients (its pointer motion reaches mutter alone: see
  # tests/wayland/README.md); a key is sent until the saver, which may not have its window yet,
  # has ended.
  saver=$(session_pids corvantis)
  key_ends_saver() { xdotool key a; stopped "$saver"; }
  wait_for 30 key_ends_saver || fail "keys did not end the real saver started by corvantis-idle"
  wait_for 30 eval '[ -n "$(session_pids corvantis)" ] && [ "$(session_pids corvantis)" != "$saver" ]' ||
    fail "no second real saver after the next idle period"
  stopped "$idle_pid" && fail "corvantis-idle ended with the real saver: $(cat "$wl_dir/real.log")"
  saver=$(session_pids corvantis)
  lock_screen true
  wait_for 30 stopped "$saver" || fail "GNOME's lock did not end the real saver"
  stopped "$idle_pid" && fail "corvantis-idle ended with the real saver that the lock ended: $(cat "$wl_dir/real.log")"
  ok "the real corvantis shows on mutter, started by corvantis-idle; a key ends it, the next idle period starts the next, and GNOME's lock ends that one"
fi
