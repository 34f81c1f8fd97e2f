#!/usr/bin/env bash
# wine-exec.sh PREFIX PROGRAM [ARGS...]: runs a Windows program in the project's Wine prefix PREFIX
# (nt, win98, nt-monitors, win98-monitors, setup32 or setup64) under $CORVANTIS_WINE_ROOT. Its exit
# code is the program's. The -monitors prefixes show their windows on $CORVANTIS_MONITORS_DISPLAY. With
# CORVANTIS_PID_FILE set, the pid of the program's process is written there once it starts.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
: "${CORVANTIS_WINE_ROOT:?CORVANTIS_WINE_ROOT names the folder of the Wine prefixes}"
export WINEPREFIX="$CORVANTIS_WINE_ROOT/$1"
WINEARCH=$(wine_arch_of "$1")
case $1 in
  *-monitors) export DISPLAY="${CORVANTIS_MONITORS_DISPLAY:?the session was started without --monitors}" ;;
esac
shift
# The output goes through a file: a process that the program left behind must not keep the
# caller's pipe (and so ctest) waiting.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
wine "$@" >"$out" 2>&1 </dev/null &
loader=$!
# The loader's process becomes the program's own process (every step from the wine script on is an
# exec), so its pid is the program's: CORVANTIS_PID_FILE, when set, receives it.
if [ -n "${CORVANTIS_PID_FILE:-}" ]; then echo "$loader" >"$CORVANTIS_PID_FILE"; fi
wait "$loader" || status=$?
cat "$out"
exit $status
