#!/usr/bin/env bash
# wine-session.sh [--monitors] WINE_ROOT IDLE_EXE COMMAND [ARGS...]
# Runs COMMAND with the project's Wine prefixes ready under WINE_ROOT: "nt" and "win98" (whose
# Windows version makes GetVersionExA report the Windows 95 family), and "setup32" and "setup64"
# (a 64-bit prefix, WINEARCH=win64) for the tests of the setup program. Starts a private 24-bit Xvfb
# when no DISPLAY is given (or CORVANTIS_PRIVATE_DISPLAY=1), one persistent wineserver per prefix and
# one idle process per prefix (so that Wine's desktop process stays up between test programs), and
# stops everything it started by its pid at the end, whatever COMMAND's outcome.
# With --monitors it also starts an X server with three monitors (Xorg's dummy driver; Wine sees
# the primary at 0,0-800,600, one at 800,0-1440,480 and one at -720,-100-0,300), exports its display
# as CORVANTIS_MONITORS_DISPLAY and readies the prefixes "nt-monitors" and "win98-monitors" on it:
# a prefix's desktop process belongs to one display.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
monitors=0
if [ "${1:-}" = --monitors ]; then monitors=1; shift; fi
root=$1 idle=$2
shift 2
mkdir -p "$root"
export CORVANTIS_WINE_ROOT=$root

pids=()
prefixes=(nt win98 setup32 setup64)
cleanup() {
  for p in "${prefixes[@]}"; do
    WINEPREFIX="$root/$p" WINEARCH=$(wine_arch_of "$p") wineserver -k >/dev/null 2>&1 || true
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The private Xvfb picks a free display itself and writes its number to fd 3: a number chosen here
# could be taken by another session in the meantime, and both would then share one screen. Its pid
# is exported as CORVANTIS_X_PID.
if [ -z "${DISPLAY:-}" ] || [ "${CORVANTIS_PRIVATE_DISPLAY:-0}" = 1 ]; then
  number=$root/xvfb.display
  : >"$number"
  Xvfb -displayfd 3 -screen 0 "${CORVANTIS_SCREEN:-1920x1080}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  pids+=($!)
  export CORVANTIS_X_PID=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  [ -s "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$number")"
fi

# Xvfb cannot show Wine more than one monitor (its RandR ignores new monitors, its Xinerama puts
# every screen at 0,0); Xorg with the dummy driver can. The server picks a free display itself and
# writes its number to fd 3.
start_monitors_display() {
  local number=$root/xorg-monitors.display
  : >"$number"
  Xorg -displayfd 3 -config "$here/monitors-xorg.conf" -noreset -nolisten tcp -novtswitch -sharevts \
    -logfile "$root/xorg-monitors.log" 3>"$number" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  [ -s "$number" ] || { echo "Xorg did not start; see $root/xorg-monitors.log" >&2; exit 1; }
  local display=":$(head -n1 "$number")"
  DISPLAY=$display xrandr --addmode DUMMY1 640x480 &&
    DISPLAY=$display xrandr --addmode DUMMY2 720x400 &&
    DISPLAY=$display xrandr --output DUMMY0 --primary --mode 800x600 --pos 720x100 \
      --output DUMMY1 --mode 640x480 --pos 1520x100 --output DUMMY2 --mode 720x400 --pos 0x0 &&
    # Wine reads the outputs as the server last probed them, which a full query does; without it
    # Wine would see the primary only.
    DISPLAY=$display xrandr >/dev/null &&
    [ "$(DISPLAY=$display xrandr --listmonitors | head -n1)" = "Monitors: 3" ] ||
    { echo "xrandr could not lay out the monitors on $display" >&2; exit 1; }
  export CORVANTIS_MONITORS_DISPLAY=$display
}
if [ $monitors = 1 ]; then
  start_monitors_display
  prefixes+=(nt-monitors win98-monitors)
fi

# Wine in the prefix being readied, on that prefix's display.
wine_() { DISPLAY=$display wine "$@" >/dev/null 2>&1; }
for p in "${prefixes[@]}"; do
  export WINEPREFIX="$root/$p"
  WINEARCH=$(wine_arch_of "$p")
  display=$DISPLAY
  case $p in *-monitors) display=$CORVANTIS_MONITORS_DISPLAY ;; esac
  wineserver -f -p >/dev/null 2>&1 &
  pids+=($!)
  if [ ! -f "$WINEPREFIX/.corvantis-ready" ]; then
    echo "preparing Wine prefix $WINEPREFIX"
    wine_ wineboot -i
    key='HKCU\Software\Wine\X11 Driver'
    # Without a window manager every window destruction would wait; no grabs on a bare X server.
    wine_ reg add "$key" /v Managed /d N /f
    wine_ reg add "$key" /v UseXInput2 /d N /f
    wine_ reg add "$key" /v GrabFullscreen /d N /f
    case $p in win98*) wine_ reg add 'HKCU\Software\Wine' /v Version /d win98 /f ;; esac
    touch "$WINEPREFIX/.corvantis-ready"
  fi
  if [ -n "$idle" ] && [ -f "$idle" ]; then
    DISPLAY=$display wine "$idle" >/dev/null 2>&1 &
    pids+=($!)
  fi
done
unset WINEPREFIX

"$@"
