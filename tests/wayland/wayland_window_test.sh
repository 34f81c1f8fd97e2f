#!/usr/bin/env bash
# wayland_window_test.sh CORVANTIS OUTPUT_PROBE: corvantis with a Wayland session and no other
# option opens an xdg-shell window "Corvantis" (app_id corvantis), not an X11 one, at the size
# sway gives it (tiled: the whole output), showing exactly the core's frames, and a miniature of
# the output's frames when it floats smaller than the output; q and Escape, typed
# by wtype, end it with status 0. Moved to an output at scale 2, it draws at that output's device
# pixels.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")
settings=(-speed 2 -x-offset 70 -margin 300)

start_sway "focus_follows_mouse no" "mouse_warping none" "workspace 1 output HEADLESS-1"
output=HEADLESS-1
sway_do output "$output" mode 720x400 position 0 0
# wayvnc's keyboard is on the seat before the window starts, so that the window has its
# wl_keyboard when wtype's keys come. Its pointer brings a cursor, which the headless output's
# screenshots show over a window: it goes to a second output, away from the window.
start_vnc "$output"
aside=$(add_output)
sway_do output "$aside" mode 640x400 position 720 0 scale 2
sway_do seat - cursor set 800 100
log="$wl_dir/window.log"

# window: starts the program in a window of its own and waits until it has the keyboard; sets pid.
window() {
  "${as_user[@]}" WAYLAND_DEBUG=1 "$hack" -delay 20000 "$@" 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 log_has "$log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "the window did not get the keyboard"
}

window "${settings[@]}"
# The window's first frame is drawn at 800x600, before sway tiles it; a frame callback after the
# first buffer of the tile's size says that sway has shown a frame of that size.
wait_for 30 follows "$log" 'create_buffer\(.*, 720, 400, ' 'wl_callback[@#][0-9]+\.done\(' ||
  fail "no frame at 720x400 was shown"
tree=$("${as_user[@]}" swaymsg -r -t get_tree)
grep -q '"app_id": "corvantis"' <<<"$tree" || fail "sway has no window of app_id corvantis"
grep -q '"name": "Corvantis"' <<<"$tree" || fail "sway has no window named Corvantis"
"${as_user[@]}" "$probe" frames "$output" 3 60 --blank "$desktop" "${settings[@]}" ||
  fail "the window shows no frames at 720x400"
ok "an xdg-shell window Corvantis (app_id corvantis) at the size sway gives it shows the core's frames"
# The title bar and its close button are sway's (xdg-decoration, mode 2: server side); this sway's
# configuration draws no borders, so the frames keep the whole tile.
log_has "$log" 'set_mode\(2\)' && log_has "$log" 'zxdg_toplevel_decoration_v1[@#][0-9]+\.configure\(2\)' ||
  fail "the window did not get a title bar drawn by sway"
ok "the window asks sway for its title bar, and sway draws it"

# Floating at 360x200 on the 720x400 output, smaller than the output: a miniature of the output's
# frames.
sway_do '[app_id="corvantis"]' floating enable, resize set 360 200, move position 20 20
wait_for 30 follows "$log" 'create_buffer\(.*, 360, 200, ' 'wl_callback[@#][0-9]+\.done\(' ||
  fail "no frame at 360x200 was shown"
"${as_user[@]}" "$probe" frames "$output" 3 60 --region 20,20,360x200 --screen 720x400 "${settings[@]}" ||
  fail "the 360x200 window shows no miniature of the output's frames"
sway_do '[app_id="corvantis"]' floating disable
ok "a window smaller than its output shows a miniature of the output's frames"

# To the second output, at scale 2: the window's frames at its device pixels there. The cursor
# goes to the first output, empty now.
sway_do '[app_id="corvantis"]' move container to output "$aside"
sway_do seat - cursor set 100 100
wait_for 30 follows "$log" 'create_buffer\(.*, 640, 400, ' 'wl_callback[@#][0-9]+\.done\(' ||
  fail "no frame at 640x400 was shown"
"${as_user[@]}" "$probe" frames "$aside" 3 60 --scale 2 --blank "$desktop" "${settings[@]}" ||
  fail "the window on the output at scale 2 shows no frames at 640x400"
kill "$pid"
ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
ok "moved to an output at scale 2, the window shows the core's frames at its device pixels"

for key in q Escape; do
  window
  "${as_user[@]}" wtype -k "$key" || fail "wtype -k $key failed"
  ended_with 0 "$pid" 30 || fail "$key did not end the window with status 0 (status $status)"
  ok "$key typed by wtype ends the window with status 0"
done
