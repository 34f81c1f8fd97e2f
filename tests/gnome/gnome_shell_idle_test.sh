#!/usr/bin/env bash
# gnome_shell_idle_test.sh CORVANTIS_IDLE GNOME_STANDIN: corvantis-idle beside a real gnome-shell
# (48 on Debian 13), headless on a virtual monitor, under dbus-run-session as an unprivileged user.
# gnome-shell announces its blank and lock on its own name org.gnome.Shell.ScreenShield, and the
# service that owns org.gnome.ScreenSaver runs only when something starts it; nothing does here.
# - mutter's idle time in gnome-shell starts the saver;
# - gnome-shell's blank (SetActive) ends it, and no saver starts while the blank is up;
# - once the blank is down, input and the next idle period start the saver again;
# - gnome-shell's lock (Lock) ends it.
# gnome_standin owns only org.gnome.SessionManager (gnome-session needs logind). gnome-shell offers
# its lock only under GDM and logind: it gets a system bus of the test's own where system_standin
# answers for both, and /run/systemd/seats, by which it looks for logind, made for the test where
# there is none (the Debian 13 root's /run is the test's own). Skips where there is no gnome-shell.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gnome_session.sh"
command -v gnome-shell >/dev/null || { echo "skip: no gnome-shell"; exit 77; }
idle_program=$(stage "$1")
standin=$(stage "$2")
system_standin=$(stage "$3")
make_stand_in_saver

new_runtime_dir
system_bus="$wl_run/system_bus"
"${as_user[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$system_bus" \
  >"$wl_dir/system-bus.log" 2>&1 &
started $!
wait_for 30 test -S "$system_bus" || { cat "$wl_dir/system-bus.log" >&2; fail "no system bus of the test's"; }
"${as_user[@]}" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$system_bus" "$system_standin" >"$wl_dir/system-standin.log" 2>&1 &
started $!
wait_for 30 log_has "$wl_dir/system-standin.log" '^ready$' ||
  { cat "$wl_dir/system-standin.log" >&2; fail "system_standin owns no names"; }
if [ ! -d /run/systemd/seats ]; then
  mkdir -p /run/systemd/seats || fail "cannot make /run/systemd/seats"
  trap 'rmdir /run/systemd/seats; stop_stand_ins' EXIT
fi

address="$wl_run/bus-address"
mkdir -p "$wl_dir/home"
chown -R "$wl_owner" "$wl_dir/home" 2>/dev/null || true
"${as_user[@]}" HOME="$wl_dir/home" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$system_bus" GSETTINGS_BACKEND=memory \
  MUTTER_DEBUG_RESET_IDLETIME=1 XDG_SESSION_ID=test XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME dbus-run-session -- \
  bash -c 'printf %s "$DBUS_SESSION_BUS_ADDRESS" >"$0.part" && mv "$0.part" "$0" &&
    exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 640x480 --wayland-display gnome-wl' "$address" \
  >"$wl_dir/shell.log" 2>&1 &
bus_pid=$!
started $bus_pid
wait_for 30 test -s "$address" || { cat "$wl_dir/shell.log" >&2; fail "dbus-run-session gave no bus"; }
set_user_environment DBUS_SESSION_BUS_ADDRESS="$(cat "$address")" WAYLAND_DISPLAY=gnome-wl
wait_for 120 bus_has org.gnome.Shell.ScreenShield ||
  { cat "$wl_dir/shell.log" >&2; fail "gnome-shell took no org.gnome.Shell.ScreenShield"; }
wait_for 30 bus_has org.gnome.Mutter.IdleMonitor || fail "gnome-shell's mutter took no org.gnome.Mutter.IdleMonitor"
bus_has org.gnome.ScreenSaver && fail "something started the service of org.gnome.ScreenSaver"
start_standin "$standin" --session-manager
version=$(gnome-shell --version)
ok "$version runs headless with its ScreenShield and IdleMonitor; nothing owns org.gnome.ScreenSaver"

shield() {
  "${as_user[@]}" gdbus call --session -d org.gnome.Shell.ScreenShield -o /org/gnome/ScreenSaver \
    -m "org.gnome.ScreenSaver.$1" "${@:2}" || fail "gnome-shell refused org.gnome.ScreenSaver.$1"
}
shield_active() { shield GetActive | grep -q true; }

"${as_user[@]}" "$idle_program" --seconds 2 --saver "$stand_in_saver" 2>"$wl_dir/idle.log" &
idle_pid=$!
started $idle_pid
wait_for 60 starts_reach 1 || { cat "$wl_dir/idle.log" >&2; fail "no saver after gnome-shell's idle time"; }
ok "gnome-shell's idle time starts the saver"

shield SetActive true >/dev/null
wait_for 30 shield_active || fail "gnome-shell's blank did not come"
wait_for 30 log_has "$saver_log" "^term $(saver_pid 1)\$" || fail "gnome-shell's blank did not end the saver"
note "blank up"
wait_for 5 starts_reach 2 && fail "a saver started while gnome-shell's blank was up"
ok "gnome-shell's blank ends the saver and holds the next back"

shield SetActive false >/dev/null
wait_for 30 eval '! shield_active' || fail "gnome-shell's blank did not go"
# Input as a headless mutter takes it in a test: its idle time set back to 0.
"${as_user[@]}" gdbus call --session -d org.gnome.Mutter.IdleMonitor -o /org/gnome/Mutter/IdleMonitor/Core \
  -m org.gnome.Mutter.IdleMonitor.ResetIdletime >/dev/null || fail "mutter's idle time could not be set back"
wait_for 60 starts_reach 2 || fail "no saver after the blank went, input and another idle period"
shield Lock >/dev/null
wait_for 30 log_has "$saver_log" "^term $(saver_pid 2)\$" || { cat "$wl_dir/shell.log" >&2; fail "gnome-shell's lock did not end the saver"; }
ok "after the blank the saver starts again, and gnome-shell's lock ends it"
stopped "$idle_pid" && { cat "$wl_dir/idle.log" >&2; fail "corvantis-idle ended"; }
ok "corvantis-idle hears gnome-shell's blank and lock from gnome-shell itself"
