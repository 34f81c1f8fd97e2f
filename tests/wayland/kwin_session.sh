# Sourced by the tests on KWin 5.27 (Debian's kwin-wayland), after wl_session.sh. start_kwin runs
# KWin on its virtual backend as the session's user (nobody as root) with the group shadow, since
# its lock screen's greeter authenticates that user through PAM; a session bus of its own;
# kwin_keys for keys; KWin's lock and unlock through org.freedesktop.ScreenSaver and the greeter.

# start_kwin KWIN_KEYS: KWin on a virtual output of 1024x768 with no XWayland, a session bus at a
# known address in the runtime folder, and these in as_user and as_locker: WAYLAND_DISPLAY,
# DBUS_SESSION_BUS_ADDRESS. Skips the test (status 77) where KWin is missing or cannot run.
# - /usr/bin/kwin_wayland carries the file capability cap_sys_resource, which a container may
#   refuse ("Operation not permitted" at exec, even as root): a copy of it has none.
# - KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 offers every client the restricted globals, among them
#   org_kde_kwin_fake_input for kwin_keys.
# - WAYLAND_DEBUG=client logs the requests and events of KWin's Wayland clients, not of KWin's
#   server: the lock screen's greeter is KWin's child, so its log is KWin's log, and the greeter's
#   password field shows there (kwin_unlock).
# - The bus is a dbus-daemon of the test's own (dbus-run-session would hide its address from the
#   test's D-Bus commands).
start_kwin() {
  [ -x /usr/bin/kwin_wayland ] || { echo "skip: kwin_wayland is not installed (Debian: kwin-wayland)"; exit 77; }
  [ -n "${1:-}" ] && [ -x "$1" ] || { echo "skip: kwin_keys was not built (Debian: plasma-wayland-protocols)"; exit 77; }
  kwin_keys=$(stage "$1")
  local kwin
  kwin=$(stage /usr/bin/kwin_wayland)
  new_runtime_dir
  set_locker_environment
  kwin_bus="unix:path=$wl_run/bus"
  "${as_user[@]}" dbus-daemon --session --address="$kwin_bus" --nofork --nopidfile \
    >"$wl_dir/dbus.log" 2>&1 &
  started $!
  wait_for 30 test -S "$wl_run/bus" || { cat "$wl_dir/dbus.log" >&2; fail "dbus-daemon made no socket"; }
  kwin_log="$wl_dir/kwin.log"
  "${as_locker[@]}" DBUS_SESSION_BUS_ADDRESS="$kwin_bus" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    WAYLAND_DEBUG=client "$kwin" --virtual --width 1024 --height 768 --socket kwin >"$kwin_log" 2>&1 &
  kwin_pid=$!
  started $kwin_pid
  wait_for 30 kwin_started || fail "KWin made no Wayland socket in 30 s"
  if stopped "$kwin_pid"; then
    echo "skip: kwin_wayland does not run here: $(grep -v '^\[' "$kwin_log" | tail -n 1)"
    exit 77
  fi
  set_user_environment WAYLAND_DISPLAY=kwin DBUS_SESSION_BUS_ADDRESS="$kwin_bus"
  set_locker_environment
  wait_for 30 screensaver_answers || fail "KWin does not answer on org.freedesktop.ScreenSaver"
}
# kwin_started: KWin has made its socket, or has ended.
kwin_started() { test -S "$wl_run/kwin" || stopped "$kwin_pid"; }
# screensaver CALL ARGUMENT...: a method of KWin's org.freedesktop.ScreenSaver; prints the reply.
screensaver() {
  "${as_user[@]}" dbus-send --session --print-reply=literal --dest=org.freedesktop.ScreenSaver \
    /ScreenSaver "org.freedesktop.ScreenSaver.$1" "${@:2}"
}
screensaver_answers() { screensaver GetActive >/dev/null 2>&1; }
# kwin_locked, kwin_unlocked: KWin's answer to GetActive.
kwin_locked() { screensaver GetActive 2>/dev/null | grep -q true; }
kwin_unlocked() { screensaver GetActive 2>/dev/null | grep -q false; }

# keys KEY...: kwin_keys' keys (evdev codes, --text TEXT), handled by KWin when it returns.
keys() { "${as_user[@]}" "$kwin_keys" "$@" || fail "kwin_keys $* failed"; }

# greeter_lines PATTERN: how many lines of KWin's log match PATTERN (the greeter's Wayland log).
greeter_lines() { grep -cE "$1" "$kwin_log"; }
more_lines() { [ "$(greeter_lines "$1")" -gt "$2" ]; }
# The greeter's password field takes the keyboard: Qt enables text input for it with the content
# type of a password (192: hidden and sensitive text).
field_focus='zwp_text_input_v2[@#][0-9]+\.set_content_type\(192,'

# kwin_unlock: the password typed into KWin's greeter; true once GetActive says false. The user
# needs the password (use_password). The password goes in, and the field shows it (Qt's text
# input state carries the text); Enter then unlocks, but an Enter that comes within moments of the
# greeter's start is sometimes passed over, leaving the password in the field: Enter again, until
# the lock goes.
kwin_unlock() {
  local shown
  shown=$(greeter_lines "set_surrounding_text\\(\"$password\"")
  keys --text "$password"
  wait_for 30 more_lines "set_surrounding_text\\(\"$password\"" "$shown" ||
    fail "the password typed did not reach the greeter's field"
  for _ in 1 2 3 4 5 6; do
    keys 28
    wait_for 5 kwin_unlocked && return 0
  done
  fail "the password typed did not unlock KWin's lock"
}
