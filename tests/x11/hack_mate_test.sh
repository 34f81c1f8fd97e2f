#!/usr/bin/env bash
# hack_mate_test.sh CORVANTIS SCREEN_PROBE SOURCE_DIR: MATE's screen saver (mate-screensaver, as
# Debian packages it) runs the hack from the package's entry for MATE and Xfce, whose command line
# holds no settings: there the user's corvantis.ini gives them, and the screen shows the frames of
# the file's values. MATE's saver starts its hacks with XSCREENSAVER_WINDOW set as XScreenSaver
# does, so this is what tells the two apart.
# MATE's saver finds its hacks only through the system's menu folders, so the hack and the entry
# are installed in a throwaway system (overlays over /usr, /etc and /var in a mount namespace of its
# own); that needs root, and without it or without mate-screensaver the test is skipped (exit 77).
here=$(cd "$(dirname "$0")" && pwd)
hack=$1 probe=$2 source=$3
command -v mate-screensaver >/dev/null || { echo "skipped: mate-screensaver is not installed"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "skipped: installing the hack for MATE's saver needs root"; exit 77; }
if [ -z "${CORVANTIS_THROWAWAY_SYSTEM:-}" ]; then
  CORVANTIS_THROWAWAY_SYSTEM=1 exec bash "$here/../package/throwaway_system.sh" bash "$0" "$@"
fi
. "$here/x_session.sh"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT
chmod 755 "$work"

install -D -m 755 "$hack" /usr/libexec/xscreensaver/corvantis
install -D -m 644 "$source/packaging/debian/corvantis.desktop" /usr/share/applications/screensavers/corvantis.desktop
install -m 755 "$probe" "$work/screen_probe"
# The user (nobody, whose home is the test's own) saved other values than the defaults.
mkdir -p "$work/home/.config/corvantis"
printf '[Setting]\nspeed=-8\nX-offset=90\nY-offset=200\nlen=100\n' >"$work/home/.config/corvantis/corvantis.ini"
chown -R 65534:65534 "$work/home"
file_settings=(-speed -8 -x-offset 90 -y-offset 200 -margin 100)

# In a session bus of its own: MATE's saver with this hack alone, no lock, settings through GLib's
# key-file back end in the home folder; activated, the screen must show the file's frames.
cat >"$work/session.sh" <<SESSION
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-corvantis']"
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon >"$work/home/daemon.log" 2>&1 &
daemon=\$!
ready=no
for _ in \$(seq 100); do mate-screensaver-command --query >/dev/null 2>&1 && { ready=yes; break; }; sleep 0.1; done
[ \$ready = yes ] || { echo "MATE's saver did not come up: \$(tail -n 5 "$work/home/daemon.log")"; kill \$daemon; exit 1; }
mate-screensaver-command --activate >/dev/null
status=0
"$work/screen_probe" frames root 4 60 ${file_settings[*]} || status=1
mate-screensaver-command --exit >/dev/null 2>&1
wait \$daemon
exit \$status
SESSION
chmod 644 "$work/session.sh"
start_display -screen 0 640x480x24
env -i HOME="$work/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=MATE \
  NO_AT_BRIDGE=1 setpriv --reuid=65534 --regid=65534 --clear-groups dbus-run-session -- bash "$work/session.sh" \
  >"$work/session.log" 2>&1 &
session=$!
started $session
ended_with 0 $session 120 ||
  fail "MATE's saver did not show the frames of the settings file (status $status): $(grep -v dconf "$work/session.log" | tail -n 5)"
ok "MATE's saver runs the hack with the settings file's values"
