#!/usr/bin/env bash
# hack_display_test.sh CORVANTIS SCREEN_PROBE: the program on a private Xvfb shows exactly the
# core's frames: on the root window through MIT-SHM and, on a server without it, through
# XPutImage; in a window of its own that follows a resize and closes on q, Escape and the window
# manager's close; and in another program's window given by -window-id, ending when that window
# goes away.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
hack=$1 probe=$2
settings=(-speed 7 -x-offset 20 -margin 120)

# run_root NAME [Xvfb options]: corvantis -root shows the frames; it is ended by its pid.
run_root() {
  local name=$1; shift
  start_display -screen 0 640x480x24 "$@"
  "$hack" -root -delay 20000 "${settings[@]}" &
  local pid=$!
  started $pid
  "$probe" frames root 4 60 "${settings[@]}" || fail "$name: the root window shows no frames of the animation"
  kill "$pid"
  ok "$name"
}
run_root "frames on the root window through MIT-SHM"
# A ribbon that reaches the screen's edges, whose changed boxes start and end anywhere in a row.
settings=(-speed -8 -x-offset 90 -y-offset 200 -margin 100)
run_root "frames that reach the screen's edges, through MIT-SHM"
settings=(-speed 7 -x-offset 20 -margin 120)
run_root "frames on the root window through XPutImage, on a server without MIT-SHM" -extension MIT-SHM

start_display -screen 0 1024x768x24

# own_window [options]: starts corvantis in a window of its own and sets pid and window.
own_window() {
  "$hack" -delay 20000 "$@" &
  pid=$!
  started $pid
  window=$(timeout 30 xdotool search --sync --name '^Corvantis$' | head -n 1)
  [ -n "$window" ] || fail "no window of its own appeared"
}

own_window
"$probe" frames "$window" 3 60 || fail "its own window shows no frames"
xdotool windowsize "$window" 500 300
"$probe" frames "$window" 3 60 --resized-from 800x600 || fail "the resized window shows no frames of its new size"
xdotool key --window "$window" q 2>/dev/null  # the window is gone before the key comes up
ended_with 0 "$pid" 20 || fail "q did not end it with status 0"
ok "frames in its own window, at 800x600 and resized to 500x300; q ends it"

own_window -fps
"$probe" fps "$window" 30 || fail "-fps shows no figures in the corner"
xdotool key --window "$window" Escape 2>/dev/null
ended_with 0 "$pid" 20 || fail "Escape did not end it with status 0"
own_window
"$probe" close "$window"
ended_with 0 "$pid" 20 || fail "the window manager's close did not end it with status 0"
ok "-fps shows its figures; Escape and the window manager's close end it"

# -fullscreen: a window of its own over the whole screen, ended as the saver is: by a key, a button
# or a move of the pointer of more than 4 pixels, not by a smaller one.
# The window of the run before is gone first: a search that meets a window being destroyed finds
# nothing.
no_window() { ! xdotool search --name '^Corvantis$' >/dev/null 2>&1; }
found_window() { window=$(xdotool search --name '^Corvantis$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
poll() { # poll SECONDS COMMAND...: true once COMMAND succeeds, tried every 0.1 s
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
fullscreen() {
  poll 20 no_window || fail "-fullscreen: the window of the run before stays"
  xdotool mousemove 300 300
  "$hack" -fullscreen -delay 20000 "${settings[@]}" &
  pid=$!
  started $pid
  poll 30 found_window || fail "-fullscreen: no window appeared"
  "$probe" frames "$window" 2 60 "${settings[@]}" || fail "-fullscreen: no frames of the animation"
}
fullscreen
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 1024x768 ] || fail "-fullscreen: the window is $size, not the screen's 1024x768"
xdotool mousemove 301 300 mousemove 303 301
"$probe" frames "$window" 2 60 "${settings[@]}" || fail "-fullscreen: no frames after a small move"
kill -0 "$pid" 2>/dev/null || fail "-fullscreen: a move of 4 pixels ended it"
xdotool mousemove 306 300
ended_with 0 "$pid" 20 || fail "-fullscreen: a move of 6 pixels did not end it with status 0"
for input in "key --window WINDOW a" "click 1"; do
  fullscreen
  # shellcheck disable=SC2086
  xdotool ${input/WINDOW/$window} 2>/dev/null
  ended_with 0 "$pid" 20 || fail "-fullscreen: $input did not end it with status 0"
done
ok "-fullscreen covers the screen with the frames; a key, a button or a move of more than 4 pixels ends it"

# Another program's window.
"$probe" host corvantis-host 400 300 &
host=$!
started $host
window=$(timeout 30 xdotool search --sync --name '^corvantis-host$' | head -n 1)
[ -n "$window" ] || fail "the host window did not appear"
"$hack" -window-id "$window" "${settings[@]}" &
pid=$!
started $pid
"$probe" frames "$window" 3 60 "${settings[@]}" || fail "-window-id: the window shows no frames"
kill "$host"
ended_with 0 "$pid" 20 || fail "-window-id: it did not end with status 0 when the window went away"
ok "frames in another program's window given by -window-id; it ends when that window goes away"

# A preview box: MATE's 480x300 on a 1920x1080 screen shows the screen's frames in miniature, exact.
start_display -screen 0 1920x1080x24
"$probe" host corvantis-preview 480 300 &
host=$!
started $host
window=$(timeout 30 xdotool search --sync --name '^corvantis-preview$' | head -n 1)
[ -n "$window" ] || fail "the preview window did not appear"
XSCREENSAVER_WINDOW=$window "$hack" -root &
pid=$!
started $pid
"$probe" frames "$window" 3 60 || fail "the 480x300 preview shows no miniature frames"
kill "$pid"
ok "a 480x300 preview on a 1920x1080 screen shows the screen's frames in miniature"
