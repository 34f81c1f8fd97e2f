# Sourced by the tests of corvantis-idle. Builds on the Wayland tests' session (wl_session.sh:
# the unprivileged user, the session's folder, started processes stopped by pid, bounded waits)
# and the private Xvfb of x_session.sh. start_gnome_bus runs a session bus under dbus-run-session
# as the session's user, with mutter 43 nested on the Xvfb as the bus's one client (its nested
# screen an 800x600 window at the Xvfb's corner, where xdotool's input reaches it), or with no
# mutter at all; gnome_standin owns GNOME's session manager and screen saver names beside it.
gnome_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$gnome_here/../wayland/wl_session.sh"

if ! command -v mutter >/dev/null; then
  echo "skip: no mutter (Debian's package mutter)"
  exit 77
fi

# start_gnome_bus mutter|none: a session bus that lives as long as mutter (or, with none, as a
# sleep of its own); sets bus_pid (dbus-run-session's), session_pid (mutter's or the sleep's) and
# DBUS_SESSION_BUS_ADDRESS in as_user; with mutter, also WAYLAND_DISPLAY and DISPLAY.
start_gnome_bus() {
  new_runtime_dir
  local address="$wl_run/bus-address" child
  if [ "$1" = mutter ]; then
    [ -n "${DISPLAY:-}" ] || start_display -screen 0 800x600x24
    child='exec mutter --nested --wayland --no-x11 --wayland-display gnome-wl'
  else
    child='exec sleep infinity'
  fi
  "${as_user[@]}" DISPLAY="${DISPLAY:-}" dbus-run-session -- \
    bash -c 'printf %s "$DBUS_SESSION_BUS_ADDRESS" >"$0.part" && mv "$0.part" "$0" && '"$child" "$address" \
    >"$wl_dir/session$wl_sessions.log" 2>&1 &
  bus_pid=$!
  started "$bus_pid"
  wait_for 30 test -s "$address" || { cat "$wl_dir/session$wl_sessions.log" >&2; fail "dbus-run-session gave no bus"; }
  session_pid=
  wait_for 30 find_session_child "$1" || fail "no $1 under dbus-run-session"
  started "$session_pid"
  set_user_environment DBUS_SESSION_BUS_ADDRESS="$(cat "$address")" DISPLAY="${DISPLAY:-}"
  if [ "$1" = mutter ]; then
    set_user_environment DBUS_SESSION_BUS_ADDRESS="$(cat "$address")" DISPLAY="$DISPLAY" WAYLAND_DISPLAY=gnome-wl
    wait_for 30 bus_has org.gnome.Mutter.IdleMonitor ||
      { cat "$wl_dir/session$wl_sessions.log" >&2; fail "mutter took no org.gnome.Mutter.IdleMonitor"; }
  fi
}
find_session_child() {
  local name=$1
  [ "$name" = none ] && name=sleep
  session_pid=$(pgrep -P "$bus_pid" -x "$name" | head -n 1)
  [ -n "$session_pid" ]
}

# bus_has NAME: the name has an owner on the session's bus.
bus_has() {
  "${as_user[@]}" gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# call NAME PATH INTERFACE.METHOD ARGS...: a method call on the session's bus that must succeed;
# prints the answer.
call() {
  local name=$1 path=$2 method=$3; shift 3
  "${as_user[@]}" gdbus call --session -d "$name" -o "$path" -m "$method" "$@" || fail "gdbus call $method failed"
}

# start_standin STANDIN [ARGS]: gnome_standin on the session's bus, its log in $standin_log.
start_standin() {
  standin_log="$wl_dir/standin$wl_sessions.log"
  "${as_user[@]}" "$@" >"$standin_log" 2>&1 &
  started $!
  wait_for 30 log_has "$standin_log" '^ready$' || { cat "$standin_log" >&2; fail "gnome_standin owns no names"; }
}
lock_screen() { call org.gnome.Shell.ScreenShield /org/gnome/ScreenSaver org.gnome.ScreenSaver.SetActive "$1" >/dev/null; }
idle_inhibit() {
  call org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager.Inhibit \
    test 0 "a video plays" "$1" | number
}
idle_uninhibit() {
  call org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager.Uninhibit "$1" >/dev/null
}

# number: the number in gdbus's answer "(uint64 4616,)".
number() { sed -n 's/^(u\?int[0-9]* \([0-9]*\),)$/\1/p'; }

# idle_ms: mutter's idle time, in milliseconds.
idle_ms() {
  "${as_user[@]}" gdbus call --session -d org.gnome.Mutter.IdleMonitor -o /org/gnome/Mutter/IdleMonitor/Core \
    -m org.gnome.Mutter.IdleMonitor.GetIdletime | number
}
# idle_beyond MS: mutter has seen no input for more than MS milliseconds.
idle_beyond() { local ms; ms=$(idle_ms); [ -n "$ms" ] && [ "$ms" -gt "$1" ]; }

# user_input: a pointer move over mutter's nested screen, which spans the Xvfb, once mutter's idle
# time has gone back: mutter saw it.
user_input() {
  local before
  before=$(idle_ms)
  xdotool mousemove 400 300 mousemove 430 320 || fail "xdotool could not move the pointer"
  wait_for 30 idle_below "$before" || fail "mutter saw no input from xdotool"
}
idle_below() { local ms; ms=$(idle_ms); [ -n "$ms" ] && [ "$ms" -lt "$1" ]; }

# A stand-in saver for corvantis-idle's --saver: writes "start PID ARGS" into $saver_log, then
# waits. SIGUSR1 stands for the input that ends a saver (it ends with status 0, "input PID"),
# SIGTERM ends it by the signal as the real saver ends ("term PID"). With CORVANTIS_TEST_FAIL set
# it writes that line on stderr and ends with status 1 at once.
make_stand_in_saver() {
  saver_log="$wl_dir/saver.log"
  : >"$saver_log"
  chmod 666 "$saver_log"
  stand_in_saver="$wl_dir/bin/stand-in-saver"
  cat >"$stand_in_saver" <<SAVER
#!/bin/bash
log=$saver_log
# The traps come before the start is written, so that a signal sent on seeing it finds them.
trap 'echo "input \$\$" >>"\$log"; kill \$sleeper; exit 0' USR1
trap 'echo "term \$\$" >>"\$log"; kill \$sleeper; trap - TERM; kill -TERM \$\$' TERM
sleep infinity </dev/null >/dev/null 2>&1 &
sleeper=\$!
echo "start \$\$ \$*" >>"\$log"
if [ -n "\${CORVANTIS_TEST_FAIL:-}" ]; then kill \$sleeper; echo "\$CORVANTIS_TEST_FAIL" >&2; exit 1; fi
wait
SAVER
  chmod 755 "$stand_in_saver"
}
# The stand-in savers still running when the test ends (a failed test) go first: they hold the
# test's output open.
stop_stand_ins() {
  local pid
  for pid in $(awk '$1 == "start" { print $2 }' "${saver_log:-/dev/null}" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  end_session
}
trap stop_stand_ins EXIT
# saver_starts: how many savers have started; saver_pid N: the pid of the Nth.
saver_starts() { grep -c '^start ' "$saver_log"; }
saver_pid() { awk -v n="$1" '$1 == "start" && ++i == n { print $2 }' "$saver_log"; }
starts_reach() { [ "$(saver_starts)" -ge "$1" ]; }
# note TEXT: a line of the test's own in the stand-in's log, to order what came before and after.
note() { echo "note $*" >>"$saver_log"; }
