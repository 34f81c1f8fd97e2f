#!/usr/bin/env bash
# hack_xscreensaver_test.sh CORVANTIS SCREEN_PROBE: Debian's XScreenSaver daemon on a private Xvfb,
# configured with this hack alone, runs it when activated with xscreensaver-command: the screen
# shows the hack's frames, and the hack ends when the daemon deactivates. Then xscreensaver-settings
# runs it in its preview. Both draw XScreenSaver's settings alone: the user's corvantis.ini says
# otherwise for every setting, and the programs line gives two of them, so a frame that took any
# value from the file (or a default where the line gives one) is no frame of the expected settings.
# The daemon runs no display modes for root, so as root it runs as the unprivileged user nobody,
# with a home folder of the test's own; the hack is copied where that user can run it.
# With "installed" as a third argument, CORVANTIS is ignored and the programs list names the hack
# by its bare name, as for an installed display mode: the daemon finds it in its folder of hacks.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
hack=$1 probe=$2
command -v xscreensaver >/dev/null || fail "xscreensaver is not installed"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
chmod 755 "$work"
if [ "${3:-}" = installed ]; then
  hack_command=corvantis
  hack_process='^(/usr/libexec/xscreensaver/)?corvantis -root'
else
  install -m 755 "$hack" "$work/corvantis"
  hack_command=$work/corvantis
  hack_process="^$work/corvantis -root"
fi
mkdir -m 755 "$work/home"
settings=(-speed 7 -x-offset 20)
# What corvantis-settings would have saved: other values for all four settings.
mkdir -p "$work/home/.config/corvantis"
printf '[Setting]\nspeed=-8\nX-offset=90\nY-offset=200\nlen=100\n' >"$work/home/.config/corvantis/corvantis.ini"
chmod -R a+rX "$work/home/.config"

as_user=()
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$work/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The daemon's settings: only this hack, started by the command below and by nothing else; no
# fading, splash screen, locking or power saving.
cat >"$work/home/.xscreensaver" <<SETTINGS
timeout:	8:00:00
cycle:	0
lock:	False
fade:	False
unfade:	False
splash:	False
dpmsEnabled:	False
mode:	one
selected:	0
programs:	$hack_command -root ${settings[*]}
SETTINGS
chmod 644 "$work/home/.xscreensaver"

# The settings window is wider than 640 pixels; its preview must lie wholly on the screen to be read.
start_display -screen 0 1024x768x24
daemon() { env -i HOME="$work/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "${as_user[@]}" "$@"; }
daemon xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
started $!
ready=no
for _ in $(seq 100); do
  daemon xscreensaver-command -version >/dev/null 2>&1 && { ready=yes; break; }
  sleep 0.1
done
[ $ready = yes ] || fail "the daemon did not come up: $(tail -n 5 "$work/daemon.log")"

daemon xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
"$probe" frames root 4 60 "${settings[@]}" ||
  fail "no frames of the hack on the screen; daemon: $(tail -n 5 "$work/daemon.log")"
hack_pid=$(pgrep -f "$hack_process" | head -n 1)
[ -n "$hack_pid" ] || fail "the hack's process is not to be found"
ok "activated: the screen shows the frames of XScreenSaver's settings, not the file's (process $hack_pid)"

daemon xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
wait_gone "$hack_pid" 30 || fail "the hack still runs after the daemon deactivated"
ok "deactivated: the hack has ended"

# xscreensaver-settings runs the selected hack in its preview (--window-id, and XSCREENSAVER_WINDOW
# naming the same window), with the same command line. No session bus or accessibility bus: the
# window needs neither, and would otherwise start daemons that outlive the test.
env -i HOME="$work/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 \
  "${as_user[@]}" xscreensaver-settings >"$work/settings.log" 2>&1 &
started $!
preview_pid=
for _ in $(seq 300); do
  preview_pid=$(pgrep -f "$hack_process" | head -n 1)
  [ -n "$preview_pid" ] && break
  sleep 0.1
done
[ -n "$preview_pid" ] || fail "xscreensaver-settings started no preview; its log: $(tail -n 5 "$work/settings.log")"
started "$preview_pid"
preview_window=$(tr '\0' '\n' <"/proc/$preview_pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$preview_window" ] || fail "the preview's hack got no XSCREENSAVER_WINDOW"
"$probe" frames "$preview_window" 4 60 "${settings[@]}" ||
  fail "the preview window $preview_window shows no frames of XScreenSaver's settings"
ok "xscreensaver-settings' preview shows the frames of its settings, not the file's (window $preview_window)"
