#!/usr/bin/env bash
# wayland_lock_holds_test.sh CORVANTIS: the saver's lock holds against what turned it off before,
# on headless sway with Debian's swaylock and a magenta window (foot) as the desktop to hide:
# - sway's `hide_cursor`: the pointer's leave is no sign of a locker, so the lock still comes at
#   the grace time, and the saver ends under it;
# - a seat with a keyboard and no pointer: the saver's own lock, and a lock that another program
#   starts beside it, both show and get the whole password; after the other program's unlock the
#   first key ends the saver, and while that lock holds the saver commits nothing;
# - a saver too slow to read (stopped for 0.6 s while the locker takes the seat): the lock still
#   shows and gets the whole password;
# - a key read just after the grace time starts the lock rather than ending the saver;
# - a saver started under a lock draws nothing, stays below it when its own lock command fails
#   there, and ends with the unlock;
# - a launcher left open when the saver starts (fuzzel: an overlay surface with the exclusive
#   keyboard) is no lock: the saver's lock comes at the grace time, and a pointer move after it
#   unlocks nothing.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
use_password
window=ff00ff  # the window's colour, never seen while the saver runs or the lock holds
lock=00ff00    # swaylock's colour
out=HEADLESS-1
log="$wl_dir/saver.log"
marker="$wl_dir/home/lock-command-ran"

# desktop_window: foot, full screen on $out, as the desktop that must never show.
desktop_window() {
  sway_do output "$out" mode 640x480 position 0 0
  "${as_user[@]}" foot --working-directory="$wl_dir/home" -o colors.background=$window cat >"$wl_dir/foot.log" 2>&1 &
  started $!
  wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" $window || fail "the magenta window did not show"
}
# saver OPTION...: the saver as a user whose swaylock can authenticate, logged with WAYLAND_DEBUG
# in $log; sets pid once the compositor has answered after its first picture.
saver() {
  rm -f "$marker"
  "${as_locker[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver "$@" 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 follows "$log" 'wl_surface[@#][0-9]+\.attach\(' 'wl_callback[@#][0-9]+\.done\(' ||
    fail "saver $*: it showed nothing"
}
# locks_then_unlocks WHAT: the lock comes with never a pixel of the desktop, the saver ends under
# it with status 0, and the whole password typed at once (by TYPE) unlocks.
locks_then_unlocks() {
  "${as_user[@]}" python3 "$screen_watch" "$out" $lock 60 --never $window,$desktop ||
    fail "$1: the lock did not come, or the desktop showed"
  ended_with 0 "$pid" 30 || fail "$1: the saver did not end with status 0 under the lock (status $status)"
  [ -e "$marker" ] || fail "$1: the saver's lock command never ran"
  type_password
  wait_for 30 none_running swaylock || { program_words; fail "$1: the password typed at once did not unlock"; }
}
# program_words: what the saver and its lock command wrote on stderr besides WAYLAND_DEBUG's lines.
program_words() { grep -v '^\[' "$log" | tail -n 5 >&2; }
# commits_for SECONDS: the saver's wl_surface commits while SECONDS pass (a span of time is what is
# measured here, not a wait for something to happen).
commits_for() {
  local before
  before=$(commits "$log")
  sleep "$1"
  echo $(($(commits "$log") - before))
}
lock_command="touch $marker; exec swaylock -f -c $lock"

# --- sway's hide_cursor, with wayvnc's pointer and keyboard.
start_sway 'seat * hide_cursor 2000' 'for_window [app_id="foot"] fullscreen enable'
desktop_window
start_vnc "$out"
type_password() { vnc type "$password" key 0xff0d; }
vnc move 100 100
saver --lock-after 6 --lock-command "$lock_command"
vnc move 102 100
wait_for 30 log_has "$log" 'wl_pointer[@#][0-9]+\.leave\(' || fail "hide_cursor: sway never hid the cursor"
locks_then_unlocks "hide_cursor"
ok "sway's hide_cursor: the pointer's leave turns nothing off; the lock comes at the grace time"

# --- A seat with a keyboard (a wtype that holds one) and no pointer. From sway 1.8 on, a keyboard
# that comes (each wtype brings one) gives swaylock 1.8 a moment without a keymap, which it dies
# of: there wayvnc's one keyboard types, and its pointer stays still.
start_sway 'for_window [app_id="foot"] fullscreen enable'
desktop_window
case "$(sway --version)" in
  *" 1.7"*)
    "${as_user[@]}" wtype -s 3600000 x >/dev/null 2>&1 &
    started $!
    wait_for 30 seat_has 2 || fail "wtype brought no keyboard"
    ! seat_has 1 || fail "the keyboard-only seat has a pointer"
    type_password() { "${as_user[@]}" wtype "$password" && "${as_user[@]}" wtype -k Return; }
    key() { "${as_user[@]}" wtype "$1"; }
    ;;
  *)
    start_vnc "$out"
    type_password() { vnc type "$password" key 0xff0d; }
    key() { vnc type "$1"; }
    ;;
esac

saver --lock-after 1 --lock-command "$lock_command"
locks_then_unlocks "keyboard only"
ok "a seat without a pointer: the saver's lock shows and gets the whole password"

saver
"${as_locker[@]}" swaylock -f -c $lock || fail "swaylock -f beside the saver failed"
"${as_user[@]}" python3 "$screen_watch" "$out" $lock 60 || fail "keyboard only: a lock beside the saver does not show"
# The covers are made anew for a second after the keyboard went, then not at all.
wait_for 30 eval '[ "$(commits_for 1)" = 0 ]' || fail "keyboard only: the saver keeps committing under the lock"
type_password
wait_for 30 none_running swaylock || fail "keyboard only: the password typed at once did not unlock the lock beside the saver"
key a
ended_with 0 "$pid" 30 || fail "keyboard only: a key after the unlock did not end the saver (status $status)"
ok "a seat without a pointer: a lock beside the saver shows, costs no commits, and gets the whole password; a key after it ends the saver"

# A saver that reads the locker's taking of the keyboard only after the command's end cannot tell
# that lock from one that a command only asked for: it ends under the lock, or with the first key
# after the unlock.
saver --lock-after 1 --lock-command "kill -STOP \$PPID; (sleep 0.6; kill -CONT \$PPID) & $lock_command"
"${as_user[@]}" python3 "$screen_watch" "$out" $lock 60 --never $window,$desktop ||
  fail "a saver stopped for 0.6 s: the lock did not come, or the desktop showed"
type_password
wait_for 30 none_running swaylock || { program_words; fail "a saver stopped for 0.6 s: the password typed at once did not unlock"; }
stopped "$pid" || key a
ended_with 0 "$pid" 30 || fail "a saver stopped for 0.6 s: it did not end under the lock or with a key after the unlock"
ok "a saver too slow to read while the locker takes the seat: the lock shows and gets the whole password"

# The key is read 1 s after the grace time: the saver is stopped across it.
started_at=$(date +%s.%N)
saver --lock-after 2 --lock-command "$lock_command"
kill -STOP "$pid"
sleep "$(python3 -c "import sys, time; print(max(0, float(sys.argv[1]) + 3 - time.time()))" "$started_at")"
key a
kill -CONT "$pid"
locks_then_unlocks "a key read after the grace time"
ok "a key read just after the grace time starts the lock, and does not end the saver"

"${as_locker[@]}" swaylock -f -c $lock || fail "swaylock -f before the saver failed"
saver --lock-after 1 --lock-command "$lock_command"
# Under the lock it draws nothing. What holds the keyboard might be no lock (a launcher left open),
# so its lock command runs at the grace time all the same; it fails against the lock there, and the
# saver stays below that lock and takes no key from it.
wait_for 30 eval '[ "$(commits_for 1)" = 0 ]' || fail "under a lock: the saver keeps drawing"
wait_for 30 test -e "$marker" || fail "under a lock: the lock command did not run at the grace time"
wait_for 30 log_has "$log" 'corvantis: the lock command' || fail "under a lock: the second locker's failure was not told"
! stopped "$pid" || fail "under a lock: the saver ended before the unlock"
type_password
wait_for 30 none_running swaylock || fail "under a lock: the password typed at once did not unlock"
ended_with 0 "$pid" 30 || fail "under a lock: the saver did not end with the unlock (status $status)"
ok "a saver started under a lock draws nothing, stays below it, and ends with the unlock"

# --- A launcher left open, with wayvnc's pointer and keyboard.
start_sway 'for_window [app_id="foot"] fullscreen enable'
desktop_window
start_vnc "$out"
type_password() { vnc type "$password" key 0xff0d; }
"${as_user[@]}" fuzzel --layer=overlay -b 0000ffff >"$wl_dir/fuzzel.log" 2>&1 &
started $!
wait_for 30 "${as_user[@]}" python3 "$screen_watch" has "$out" 0000ff || fail "the launcher did not show"
saver --lock-after 2 --lock-command "$lock_command"
"${as_user[@]}" python3 "$screen_watch" "$out" $lock 60 --never $window,$desktop ||
  { program_words; fail "a launcher left open: the lock did not come, or the desktop showed"; }
vnc move 100 100
vnc move 150 150
! none_running swaylock || fail "a launcher left open: a pointer move ended the lock"
type_password
wait_for 30 none_running swaylock || fail "a launcher left open: the password typed at once did not unlock"
# The saver ended under the lock, or (read late, on a loaded machine) ends with the first key now.
stopped "$pid" || vnc key 0x61
ended_with 0 "$pid" 30 || fail "a launcher left open: the saver did not end (status $status)"
ok "a launcher that holds the keyboard when the saver starts is no lock: the lock comes at the grace time"
