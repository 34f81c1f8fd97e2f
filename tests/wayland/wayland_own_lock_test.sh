#!/usr/bin/env bash
# wayland_own_lock_test.sh CORVANTIS OUTPUT_PROBE: corvantis as the session's lock itself
# (ext-session-lock-v1), on headless sway with a magenta window (foot, full screen) as the desktop
# that must never show while locked, and the user's password checked through the real
# /etc/pam.d/corvantis (the package's file, put there for the test's duration where none is).
# Where sway has ext-session-lock (1.8 on):
# - input before the grace time ends the saver, with status 0 and no lock;
# - the saver with --lock-after and no lock command locks at the grace time: no desktop frame
#   between saver and lock, and the frames go on changing under the lock;
# - a wrong password is refused and the lock holds; the right one, typed at once after it,
#   unlocks, the program ends with 0, and nothing of it is left on screen;
# - no key reaches the full-screen window while locked;
# - --mode lock locks at once; PAM's errors (its service file gone, the account refused) keep the
#   lock and are told in a line;
# - kill -9 of the locked program leaves the session locked (no desktop pixel), and a new
#   corvantis --mode lock takes the lock over and unlocks with the password;
# - an output added while locked gets a lock surface at once, one that goes has its lock surface
#   released, and the password still unlocks;
# - where another program (swaylock) holds the lock, --mode lock and the saver at its grace time
#   end with one line and status 1, and take no lock;
# - without a PAM service file, --mode lock says so in one line, ends with 1 and locks nothing;
# - --mode lock --daemonize returns with 0 once the session is locked, and the lock goes on;
# - the output of the animation going while locked: the animation and the prompt go on on another.
# Where sway lacks it (1.7): --mode lock and --lock-after without --lock-command end with one line
# that names --lock-command and status 1, and the lock command path still works.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
probe=$(stage "$2")
use_password
window=ff00ff  # the window's colour, never seen while locked
out=HEADLESS-1
log="$wl_dir/lock.log"
typed="$wl_dir/home/typed"

# A PAM service file for the program where the system has none, gone again at the end; the user's
# account comes back as it was (a case below makes it expire).
pam_file=/etc/pam.d/corvantis
pam_installed=
nobody_expiry=$(getent shadow nobody | cut -d: -f8)
end_own_lock_test() {
  [ -z "$pam_installed" ] || rm -f "$pam_file"
  usermod -e "${nobody_expiry:+$(date -u -d "@$((nobody_expiry * 86400))" +%F)}" nobody 2>/dev/null || true
  end_session
}
trap end_own_lock_test EXIT
if [ ! -e "$pam_file" ]; then
  install -m 644 "$here/../../packaging/debian/pam.d/corvantis" "$pam_file" || fail "cannot install $pam_file"
  pam_installed=1
fi

start_sway "output $out mode 640x480 position 0 0"
start_vnc "$out"
vnc move 10 10

# The one line and status 1 where the compositor offers no ext-session-lock (sway 1.7).
has_session_lock() { case "$(sway --version 2>/dev/null)" in *" 1.7"*) return 1 ;; *) return 0 ;; esac; }
refuses_in_one_line() {
  local words status
  words=$("${as_locker[@]}" "$hack" "$@" 2>&1 >/dev/null) && status=0 || status=$?
  [ "$status" = 1 ] || fail "$*: status $status, not 1 where sway has no ext-session-lock"
  [ "$(printf '%s\n' "$words" | wc -l)" = 1 ] || fail "$*: more than one line: $words"
  case "$words" in *--lock-command*) ;; *) fail "$*: the line names no --lock-command: $words" ;; esac
}
if ! has_session_lock; then
  refuses_in_one_line --mode lock
  refuses_in_one_line --mode saver --lock-after 1
  # The lock command path is unchanged: a lock command that ran shows the saver ends with it.
  marker="$wl_dir/home/ran"
  "${as_locker[@]}" "$hack" --mode saver --lock-after 0 --lock-command "touch $marker" &
  pid=$!
  started $pid
  wait_for 30 test -e "$marker" || fail "the lock command did not run at the grace time"
  echo "skip: sway $(sway --version | awk '{print $3}') has no ext-session-lock: the lock itself is not tried"
  ok "no ext-session-lock: one line naming --lock-command, status 1; the lock command path runs"
  exit 0
fi

# The desktop: foot full screen, which writes every line typed into it to $typed.
sway_do output "$out" mode 640x480 position 0 0
"${as_user[@]}" foot --working-directory="$wl_dir/home" -o colors.background=$window \
  sh -c "cat >'$typed'" >"$wl_dir/foot.log" 2>&1 &
started $!
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $window || fail "the magenta window did not show"
sway_do fullscreen enable

# The prompt's border while typing, for a wrong password and for a check that failed.
typing=5a8fd8 wrong=e04848 error=e07828
other=00ff00               # swaylock's colour
# locked_by FILE: the compositor said locked to the program logging in FILE.
locked_by() { log_has "$1" 'ext_session_lock_v1[@#][0-9]+\.locked\('; }
# never_desktop OUTPUT SHOTS: SHOTS screenshots of OUTPUT hold no pixel of the window or of sway's
# grey.
never_desktop() {
  local i
  for i in $(seq "$2"); do
    ! "${as_user[@]}" python3 "$screen_watch" has "$1" $window || fail "$3: the window showed on $1"
    ! "${as_user[@]}" python3 "$screen_watch" has "$1" $desktop || fail "$3: sway's grey showed on $1"
  done
}
# lock_surfaces COUNT: the program logging in $log has asked for COUNT lock surfaces.
lock_surfaces() { [ "$(grep -cE 'ext_session_lock_v1[@#][0-9]+\.get_lock_surface\(' "$log")" -ge "$1" ]; }
# nothing_left OUTPUT WHAT: three screenshots of OUTPUT in a row hold no black, the colour under the
# animation and of every lock surface (foot's window has none: its cursor is white).
nothing_left() {
  local i
  for i in 1 2 3; do
    ! "${as_user[@]}" python3 "$screen_watch" has "$1" 000000 || fail "$2: something of the program was left on $1"
  done
}
# unlocks PID WHAT: the password typed at once unlocks: PID ends with 0 and the window shows again.
unlocks() {
  vnc type "$password" key 0xff0d
  ended_with 0 "$1" 60 || { tail -n 3 "$log" >&2; fail "$2: the password did not unlock (status $status)"; }
  wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $window || fail "$2: the window did not come back"
}

# 0. Input before the grace time ends the saver, with no lock.
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver --lock-after 60 2>"$log" &
pid=$!
started $pid
wait_for 30 "${as_user[@]}" "$probe" frames "$out" 1 1 || fail "the saver did not show"
vnc key 0x61
ended_with 0 "$pid" 30 || fail "a key before the grace time did not end the saver (status $status)"
log_has "$log" 'ext_session_lock_manager_v1[@#][0-9]+\.lock\(' && fail "a key before the grace time locked"

# 1. The saver locks at its grace time with no desktop frame between, and animates under the lock.
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver --lock-after 3 2>"$log" &
pid=$!
started $pid
wait_for 30 "${as_user[@]}" "$probe" frames "$out" 1 1 || fail "the saver did not show"
"${as_user[@]}" python3 "$screen_watch" "$out" 000001 15 --never $window,$desktop >"$wl_dir/watch.log" 2>&1 &
watcher=$!
started $watcher
wait_for 30 locked_by "$log" || { tail -n 5 "$log" >&2; fail "the saver did not lock the session at its grace time"; }
"${as_user[@]}" "$probe" frames "$out" 3 30 || fail "the frames did not go on changing under the lock"
# The watcher looked at every screenshot it could for 15 s: status 2 (the time passed) means none
# held the window's or sway's colour; 1 means one did.
wait "$watcher" && watched=0 || watched=$?
[ "$watched" = 2 ] || { cat "$wl_dir/watch.log" >&2; fail "the desktop showed between saver and lock"; }

# 2. No key reaches the window; a wrong password is refused and the lock holds; the right one,
# typed at once after it, unlocks, and nothing of the program is left.
vnc type "wrong$password" key 0xff0d type "$password" key 0xff0d
ended_with 0 "$pid" 60 || { grep -v '^\[' "$log" | tail -n 3 >&2; fail "the right password after a wrong one did not unlock"; }
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $window || fail "the window did not come back after the unlock"
nothing_left "$out" "the unlock"
[ ! -s "$typed" ] || fail "keys typed under the lock reached the window: $(cat "$typed")"
ok "the saver locks at its grace time, animates under the lock, a wrong password is refused, the right one unlocks"

# 3. --mode lock locks at once. A wrong password alone: the prompt turns red, the lock holds.
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode lock 2>"$log" &
pid=$!
started $pid
wait_for 30 locked_by "$log" || fail "--mode lock did not lock"
vnc type "not$password" key 0xff0d
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $wrong || fail "the prompt did not show a wrong password"
never_desktop "$out" 3 "a wrong password"
stopped "$pid" && fail "the lock ended on a wrong password"

# PAM's errors keep the lock and are told: the service file gone while locked, then an account
# that PAM refuses (expired) although the password is right.
refused_by_pam() {
  vnc type "$password" key 0xff0d
  wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $error ||
    { grep -v '^\[' "$log" | tail -n 3 >&2; fail "$1: the prompt showed no error"; }
  wait_for 10 log_has "$log" "^corvantis: the password could not be checked, so the session stays locked: .*$2" ||
    { grep -v '^\[' "$log" | tail -n 3 >&2; fail "$1: no line that tells why"; }
  never_desktop "$out" 3 "$1"
  stopped "$pid" && fail "$1: the lock ended"
  return 0
}
mv "$pam_file" "$wl_dir/corvantis.pam"
refused_by_pam "no PAM service file" "no service file"
mv "$wl_dir/corvantis.pam" "$pam_file"
usermod -e 1970-01-02 nobody || fail "cannot make nobody's account expire"
refused_by_pam "an expired account" "refuses the account"
usermod -e "" nobody || fail "cannot give nobody's account back"
ok "--mode lock locks at once; a wrong password, a missing PAM service file and a refused account keep the lock"

# 4. kill -9: the session stays locked; a new --mode lock takes it over and unlocks.
kill -9 "$pid"
wait_for 10 stopped "$pid" || fail "kill -9 did not end the lock"
never_desktop "$out" 5 "after kill -9"
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode lock 2>"$log" &
pid=$!
started $pid
wait_for 30 locked_by "$log" || { grep -v '^\[' "$log" | tail -n 3 >&2; fail "a new --mode lock did not take the lock over"; }

# 5. An output added while locked gets a lock surface at once (black: the animation stays where it
# is), and the password still unlocks.
new=$(add_output)
[ -n "$new" ] || fail "no output was added"
wait_for 30 lock_surfaces 2 || fail "the output added while locked got no lock surface"
"${as_user[@]}" "$probe" plain "$new" 000000 3 30 || fail "the output added while locked is not covered in black"
never_desktop "$new" 3 "an output added while locked"
# An output that goes while locked: its lock surface is released, and the lock goes on.
sway_do output "$new" unplug
wait_for 30 output_gone "$new" || fail "$new was not unplugged"
wait_for 30 log_has "$log" 'ext_session_lock_surface_v1[@#][0-9]+\.destroy\(' ||
  fail "the lock surface of the output that went was not released"
stopped "$pid" && fail "the lock ended when an output went"
# sway 1.10 to 1.12 give the keyboard to another client's layer surface that asks for it even under
# a session lock (sway's public issue 8830): a launcher opened while locked takes what is typed
# then. Once it has gone, the lock has the keys again, and the password unlocks.
printf 'corvantis8830\n' >"$wl_dir/menu"
chmod 644 "$wl_dir/menu"
"${as_user[@]}" WAYLAND_DEBUG=1 fuzzel --dmenu <"$wl_dir/menu" >"$wl_dir/chosen" 2>"$wl_dir/fuzzel.log" &
launcher=$!
started $launcher
wait_for 30 log_has "$wl_dir/fuzzel.log" 'zwlr_layer_surface_v1[@#][0-9]+\.configure\(' ||
  fail "fuzzel's layer surface got no configure"
if wait_for 10 log_has "$wl_dir/fuzzel.log" 'wl_keyboard[@#][0-9]+\.enter\('; then
  vnc type corv key 0xff0d
  ended_with 0 "$launcher" 30 || fail "the launcher that took the keyboard under the lock did not end on Enter"
  grep -qx corvantis8830 "$wl_dir/chosen" || fail "the launcher did not get the keys typed under the lock"
  echo "note: $(sway --version): a launcher's layer surface took the keyboard under the session lock (sway's issue 8830)"
else
  kill "$launcher"
  echo "note: $(sway --version): the keyboard stayed with the session lock when a launcher asked for it"
fi
unlocks "$pid" "after kill -9, an output added and a launcher"
[ ! -s "$typed" ] || fail "keys typed under the lock reached the window: $(cat "$typed")"
ok "kill -9 keeps the session locked; a new lock takes over; an output added is covered, one that goes released; the password unlocks"

# 6. Another program's lock holds: one line, status 1, no second lock; that lock still unlocks.
"${as_locker[@]}" swaylock -f -c $other >"$wl_dir/swaylock.log" 2>&1 || fail "swaylock -f failed"
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $other || fail "swaylock did not show"
for words in "--mode lock" "--mode saver --lock-after 0"; do
  # shellcheck disable=SC2086
  "${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" $words 2>"$log" >/dev/null && status=0 || status=$?
  [ "$status" = 1 ] || fail "$words under swaylock: status $status, not 1"
  [ "$(grep -vc '^\[' "$log")" = 1 ] || fail "$words under swaylock: not one line: $(grep -v '^\[' "$log")"
  log_has "$log" '^corvantis: another program holds the session.s lock' || fail "$words under swaylock: $(grep -v '^\[' "$log")"
  locked_by "$log" && fail "$words under swaylock locked the session a second time"
done
vnc type "$password" key 0xff0d
wait_for 30 none_running swaylock || fail "the password did not unlock swaylock"
ok "under another program's lock: one line, status 1, no second lock"

# 7. No PAM service file: one line, status 1, no lock.
mv "$pam_file" "$wl_dir/corvantis.pam"
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode lock 2>"$log" >/dev/null && status=0 || status=$?
mv "$wl_dir/corvantis.pam" "$pam_file"
[ "$status" = 1 ] || fail "without a PAM service file: status $status, not 1"
[ "$(grep -vc '^\[' "$log")" = 1 ] || fail "without a PAM service file: not one line: $(grep -v '^\[' "$log")"
log_has "$log" 'ext_session_lock_manager_v1[@#][0-9]+\.lock\(' && fail "without a PAM service file it locked"
ok "without a PAM service file: one line, status 1, no lock"

# 8. --daemonize (an idle daemon's before-sleep): the command returns with 0 once the session is
# locked, and not before; the lock goes on in the background, and the password unlocks it.
"${as_locker[@]}" WAYLAND_DEBUG=1 timeout 60 "$hack" --mode lock --daemonize 2>"$log" >/dev/null && status=0 || status=$?
[ "$status" = 0 ] || { grep -v '^\[' "$log" | tail -n 3 >&2; fail "--daemonize: status $status, not 0"; }
locked_by "$log" || fail "--daemonize returned before the session was locked"
never_desktop "$out" 3 "--daemonize, once it returned"
daemon=$(pgrep -f -- "$hack --mode lock --daemonize" | head -n 1)
[ -n "$daemon" ] || fail "--daemonize left no lock running"
started "$daemon"
vnc type "$password" key 0xff0d
wait_for 60 stopped "$daemon" || { grep -v '^\[' "$log" | tail -n 3 >&2; fail "--daemonize: the password did not unlock"; }
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $window || fail "--daemonize: the window did not come back"
ok "--daemonize returns with 0 once the session is locked; the lock goes on in the background and the password unlocks"

# 9. The output of the animation goes while locked: the animation goes on on the output left, where
# a key shows the prompt, and the password unlocks.
second=$(add_output)
[ -n "$second" ] || fail "no second output was added"
sway_do output "$second" mode 640x480
"${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode lock --output "$second" 2>"$log" &
pid=$!
started $pid
wait_for 30 locked_by "$log" || fail "--mode lock --output $second did not lock"
"${as_user[@]}" "$probe" frames "$second" 2 30 || fail "the lock did not animate $second"
sway_do output "$second" unplug
wait_for 30 output_gone "$second" || fail "$second was not unplugged"
"${as_user[@]}" "$probe" frames "$out" 3 30 || fail "the animation did not go on on $out when $second went"
vnc key 0x61
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $typing || fail "a key showed no prompt on $out"
vnc key 0xff1b  # Escape: what was typed goes
unlocks "$pid" "after the animation's output went"
ok "the animation's output went while locked: the animation and the prompt go on on the other; the password unlocks"
