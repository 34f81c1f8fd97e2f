#!/usr/bin/env bash
# wayland_lock_test.sh CORVANTIS OUTPUT_PROBE: corvantis --mode saver --lock-command CMD
# [--lock-after SECONDS] on headless sway with Debian's swaylock, a magenta window (foot) on the
# first output as the desktop to hide, and wayvnc's keyboard:
# - once the grace time has passed the lock holds both outputs, and screenshots taken one after
#   another until it does show the saver or the lock, never the window or sway's grey; the
#   password typed at once unlocks, and no saver or locker is left; with swaylock -f the saver
#   ends under the lock, with a swaylock in the foreground it ends with the unlock;
# - a lock that another program starts beside the saver shows above it on both outputs, also one
#   that shows its surfaces seconds after it took the keyboard;
# - a key before the grace time ends the saver with status 0 and runs no lock command;
# - a lock command that fails leaves one line of the program on stderr and the saver running,
#   covering the outputs and ending on a key;
# - a second saver while one runs exits 0 at once and draws nothing; after the first, a saver
#   runs again;
# - the background, reached through WAYLAND_SOCKET alone, shows frames on every output.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")
use_password
window=ff00ff  # the window's colour, never seen while the saver runs or the lock holds
lock=00ff00    # swaylock's colour

start_sway 'for_window [app_id="foot"] fullscreen enable'
first=HEADLESS-1
sway_do output "$first" mode 640x480 position 0 0
# foot's shell starts in the user's home: the checkout (the test's folder) may be closed to it.
"${as_user[@]}" foot --working-directory="$wl_dir/home" -o colors.background=$window cat >"$wl_dir/foot.log" 2>&1 &
foot_pid=$!
started $foot_pid
second=$(add_output)
sway_do output "$second" mode 640x480 position 640 0
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$first" $window || fail "the magenta window did not show on $first"
start_vnc "$first"
vnc_pid=$vnc_server

# saver OPTION...: the saver with these options, as a user whose swaylock can authenticate; its
# WAYLAND_DEBUG log (stderr) is $log. Waits until it has the keyboard; sets pid.
log="$wl_dir/saver.log"
saver() {
  "${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver "$@" 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 log_has "$log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "saver $*: it did not get the keyboard"
}
# watch OUTPUT COLOUR [--never COLOURS]: screenshots one after another until OUTPUT is all COLOUR.
watch() { "${as_user[@]}" python3 "$screen_watch" "$1" "$2" 60 "${@:3}"; }
# program_lines: the lines of the saver's stderr that are the program's own, not WAYLAND_DEBUG's.
program_lines() { grep -c '^corvantis' "$log"; }

# The table: the lock command's options; whether the saver ends as soon as the lock holds
# (swaylock -f forks once locked), with the unlock (swaylock in the foreground), or, for a command
# that only asks for the lock and returns before it comes (as `loginctl lock-session` does; here a
# swaylock started in the background a moment later), on the first input after the unlock.
cases=(
  "--lock-after 1|--lock-command|swaylock -f -c $lock|locked"
  "--lock-after=1|--lock-command=|swaylock -c $lock|unlocked"
  "--lock-after 1|--lock-command|(sleep 1; exec swaylock -f -c $lock) >/dev/null 2>&1 &|asked"
)
for case in "${cases[@]}"; do
  IFS='|' read -r after option command ends <<<"$case"
  # $after is one argument or two (--lock-after=1, --lock-after 1).
  # shellcheck disable=SC2086
  if [ "${option: -1}" = = ]; then saver $after "$option$command"; else saver $after "$option" "$command"; fi
  # From the saver's first frame on: the saver or the lock, never the window below.
  wait_for 30 eval '! "${as_user[@]}" python3 "$screen_watch" has "$first" $window' ||
    fail "$command: the saver never covered the window"
  watch "$first" $lock --never $window,$desktop || fail "$command: the desktop showed between saver and lock"
  watch "$second" $lock || fail "$command: the lock does not hold $second"
  if [ "$ends" = locked ]; then
    ended_with 0 "$pid" 30 || fail "$command: the saver did not end with status 0 once locked (status $status)"
    watch "$first" $lock || fail "$command: the lock did not hold after the saver ended"
  fi
  vnc type "$password" key 0xff0d
  wait_for 30 none_running swaylock || fail "$command: the password typed at once did not unlock"
  if [ "$ends" = unlocked ]; then
    ended_with 0 "$pid" 30 || fail "$command: the saver did not end with status 0 with the unlock (status $status)"
  fi
  if [ "$ends" = asked ]; then
    vnc key 0x61
    ended_with 0 "$pid" 30 || fail "$command: a key after the unlock did not end the saver with status 0 (status $status)"
  fi
  wait_for 30 none_running corvantis || fail "$command: a corvantis process is left after the unlock"
  wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$first" $window || fail "$command: the window did not come back"
  ok "$after $option$command: saver then lock, never the desktop; the password unlocks; nothing left"
done

# lock_beside_saver WHAT: a lock that another program started while the saver runs shows on both
# outputs and gets the whole password typed at once; a key after the unlock ends the saver.
lock_beside_saver() {
  watch "$first" $lock || fail "$1: the lock does not show on $first"
  watch "$second" $lock || fail "$1: the lock does not show on $second"
  vnc type "$password" key 0xff0d
  wait_for 30 none_running swaylock || fail "$1: the password typed at once did not unlock"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "$1: a key after the unlock did not end the saver with status 0 (status $status)"
}

# A lock that another program starts (the idle daemon's own lock timeout, before-sleep) while the
# saver runs takes the seat from it: the saver yields, the lock shows and gets every key, and
# once it is unlocked the first input ends the saver.
saver
"${as_locker[@]}" swaylock -f -c $lock || fail "swaylock -f beside the saver failed"
lock_beside_saver "a lock started beside the saver"
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$first" $window || fail "the window did not come back after the unlock"
ok "a lock started beside the saver shows above it and gets the whole password; a key after the unlock ends the saver"

# A locker slowed by a loaded machine takes the keyboard, then shows its surfaces seconds later
# (here swaylock's files for its pictures' memory are held up for 3 s by strace): they still come
# above the saver's black on both outputs.
saver
"${as_locker[@]}" strace -o /dev/null -e trace=unlink,unlinkat,memfd_create \
  -e inject=unlink,unlinkat,memfd_create:delay_enter=3000000:when=1 swaylock -c $lock &
started $!
lock_beside_saver "a lock that showed late"
ok "a lock that takes the keyboard and shows its surfaces 3 s later shows above the saver on both outputs"

# A command that ends with success but locks nothing: the saver waits a few seconds for the lock it
# may have asked for, taking no input as its own meanwhile, then says in one line that none came,
# and input ends it.
saver --lock-command true
wait_for 30 log_has "$log" '^corvantis: the lock command ended, but no lock came' ||
  fail "lock command true: no line saying that no lock came"
wait_for 30 commits_after "$log" '^corvantis' 2 || fail "lock command true: the saver drew nothing since"
kill -0 "$pid" || fail "lock command true: the saver ended with it, though no lock came"
vnc key 0x61
ended_with 0 "$pid" 30 || fail "lock command true: a key did not end the saver with status 0 (status $status)"
[ "$(program_lines)" = 1 ] || fail "lock command true: $(program_lines) lines of the program on stderr"
ok "a lock command that locks nothing: one line once no lock came, then the saver ends on a key"

marker="$wl_dir/home/lock-command-ran"
saver --lock-after 60 --lock-command "touch $marker; swaylock -f -c $lock"
vnc key 0x61
ended_with 0 "$pid" 30 || fail "a key in the grace time did not end the saver with status 0 (status $status)"
[ ! -e "$marker" ] && none_running swaylock || fail "a key in the grace time: the lock command ran"
ok "a key in the grace time ends the saver with status 0, and no lock command runs"

# The table: lock commands that fail, to start or with their status.
for command in false "exit 3" /nonexistent/locker "swaylock --no-such-option"; do
  saver --lock-command "$command"
  wait_for 30 log_has "$log" '^corvantis' || fail "lock command $command: no line on stderr"
  wait_for 30 commits_after "$log" '^corvantis' 2 || fail "lock command $command: the saver drew nothing since"
  [ "$(program_lines)" = 1 ] || fail "lock command $command: $(program_lines) lines of the program on stderr"
  watch "$second" 000000 || fail "lock command $command: $second is not the saver's black"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "lock command $command: a key did not end the saver with status 0 (status $status)"
  ok "lock command $command fails: one line on stderr, the saver goes on and ends on a key"
done

saver
first_pid=$pid
second_log="$wl_dir/second.log"
"${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$second_log" &
second_pid=$!
started $second_pid
ended_with 0 "$second_pid" 30 || fail "a second saver did not exit with status 0 (status $status)"
! log_has "$second_log" 'get_layer_surface|wl_surface[@#][0-9]+\.attach\(' || fail "the second saver drew something"
kill -0 "$first_pid" || fail "the first saver ended with the second"
vnc key 0x61
ended_with 0 "$first_pid" 30 || fail "a key did not end the first saver after the second came"
saver
wait_for 30 commits_after "$log" 'wl_keyboard[@#][0-9]+\.enter\(' 2 || fail "after the first saver, a new one draws nothing"
kill -0 "$pid" || fail "after the first saver, a new one ended by itself"
kill "$pid"
ended_with 143 "$pid" 20 || fail "the new saver did not end on SIGTERM"
ok "a second saver exits 0 at once and draws nothing; once the first ends, a saver runs again"

# through_socket PROGRAM ARGUMENT...: PROGRAM started by sh -c with a connection to sway in
# WAYLAND_SOCKET and WAYLAND_DISPLAY unset, as swaylock-plugin starts its program.
through_socket() {
  "${as_user[@]}" python3 -c '
import os, socket, sys
connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.pop("WAYLAND_DISPLAY")))
os.set_inheritable(connection.fileno(), True)
os.environ["WAYLAND_SOCKET"] = str(connection.fileno())
os.execv("/bin/sh", ["sh", "-c", "exec \"$@\"", "sh"] + sys.argv[1:])' "$@"
}
settings=(-speed 9 -y-offset 90 -margin 180)
# The background lies below the window and shows the cursor: both go.
kill "$foot_pid" "$vnc_pid"
wait_for 30 eval '! seat_has 1' || fail "the pointer stayed after wayvnc ended"
"${as_user[@]}" "$probe" plain "$first" "$desktop" 1 30 || fail "the window did not go"
through_socket "$hack" --mode background "${settings[@]}" 2>"$wl_dir/background.log" &
pid=$!
started $pid
for output in "$first" "$second"; do
  "${as_user[@]}" "$probe" frames "$output" 3 60 --blank "$desktop" "${settings[@]}" ||
    fail "through WAYLAND_SOCKET: $output shows no frames of the background"
done
[ ! -s "$wl_dir/background.log" ] || { cat "$wl_dir/background.log" >&2; fail "through WAYLAND_SOCKET: the background wrote to stderr"; }
ok "the background reached through WAYLAND_SOCKET alone shows frames on every output, stderr quiet"
