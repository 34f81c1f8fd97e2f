#!/usr/bin/env bash
# hack_xscreensaver_test.sh CORVANTIS SCREEN_PROBE: Debian's XScreenSaver daemon on a private Xvfb,
# configured with this hack alone, runs it when activated with xscreensaver-command: the screen
# shows the hack's frames, and the hack ends when the daemon deactivates.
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

start_display -screen 0 640x480x24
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
ok "activated: the screen shows the hack's frames (process $hack_pid)"

daemon xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
wait_gone "$hack_pid" 30 || fail "the hack still runs after the daemon deactivated"
ok "deactivated: the hack has ended"
