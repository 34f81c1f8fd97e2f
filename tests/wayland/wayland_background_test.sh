#!/usr/bin/env bash
# wayland_background_test.sh CORVANTIS OUTPUT_PROBE: corvantis --mode background on headless
# sway shows exactly the core's frames on the background layer, also around a small floating
# window above it. While a fullscreen window covers the output, sway sends the background no
# frame callbacks, and the program commits nothing (counted in its WAYLAND_DEBUG log over 10 s);
# frames come again when the window goes. The covering window is the program's own window, which
# shows its frames at the output's size and ends with status 0 when sway closes it. With
# --output, only the output named shows the background.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")
settings=(-speed 9 -y-offset 90 -margin 180)

start_sway 'for_window [app_id="corvantis"] floating enable, resize set 200 120, move position 60 40'
output=HEADLESS-1
sway_do output "$output" mode 640x480
frames() { "${as_user[@]}" "$probe" frames "$output" 3 60 --blank "$desktop" "$@"; }

log="$wl_dir/background.log"
"${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode background -delay 20000 "${settings[@]}" 2>"$log" &
background=$!
started $background
frames "${settings[@]}" || fail "the background shows no frames"
ok "the background shows the core's frames"

# shown WIDTH HEIGHT: true once sway has shown the window's first frame of that size (a frame
# callback after the first buffer of the size); until then it may show the last frame of another.
window_log="$wl_dir/window.log"
shown() { follows "$window_log" "create_buffer\\(.*, $1, $2, " 'wl_callback[@#][0-9]+\.done\('; }

"${as_user[@]}" WAYLAND_DEBUG=1 "$hack" -delay 20000 2>"$window_log" &
window=$!
started $window
wait_for 30 window_rect corvantis >/dev/null || fail "the window did not appear"
wait_for 30 test "$(window_rect corvantis)" = 60,40,200x120 || fail "the window is not at 60,40, 200x120"
wait_for 30 shown 200 120 || fail "no frame of the window at 200x120 was shown"
frames --skip 60,40,200x120 "${settings[@]}" || fail "the background shows no frames around the window"
ok "the background shows its frames around a floating window above it"

sway_do '[app_id="corvantis"]' fullscreen enable
wait_for 30 shown 640 480 || fail "no frame of the window at 640x480 was shown"
# The window's own frames on the whole output: it took the fullscreen size and covers the output.
frames || fail "the fullscreen window shows no frames of its own at 640x480"
before=$(commits "$log")
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$background/status"; }
woken=$(switches)
# A measuring window, not a wait for something to happen.
sleep 10
after=$(commits "$log")
[ "$after" = "$before" ] || fail "the covered background committed $((after - before)) times in 10 s"
kill -0 "$background" || fail "the background ended while covered"
ok "covered by a fullscreen window, the background commits nothing in 10 s ($(($(switches) - woken)) wake-ups)"

sway_do '[app_id="corvantis"]' kill
ended_with 0 "$window" 30 || fail "the window did not end with status 0 when sway closed it (status $status)"
frames "${settings[@]}" || fail "the background shows no frames after the window went"
ok "sway's kill ends the window with status 0; the background's frames come again"
paced "$log" || fail "the background drew a frame before sway's frame callback for the last one"
ok "every frame of the background waited for sway's frame callback for the one before"
kill "$background"

second=$(add_output)
sway_do output "$second" mode 400x300 position 640 0
"${as_user[@]}" "$hack" --mode background --output "$second" "${settings[@]}" &
background=$!
started $background
"${as_user[@]}" "$probe" frames "$second" 3 60 --blank "$desktop" "${settings[@]}" ||
  fail "--output $second: $second shows no frames"
"${as_user[@]}" "$probe" plain "$output" "$desktop" 5 60 || fail "--output $second: $output shows more than the desktop"
ok "--output $second: the background on $second only"
