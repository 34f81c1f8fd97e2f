#!/usr/bin/env bash
# wayland_windows_test.sh CORVANTIS OUTPUT_PROBE SCREEN_PROBE [SETTINGS_WINDOW]: where the compositor has no layer
# shell (weston 10, mutter 43), --mode saver shows the saver in a fullscreen window on each output:
# - on weston's headless backend: a toplevel fullscreen on its output, at the output's size; a
#   second saver exits 0 at once; SIGTERM ends it with 143; --mode background still needs the
#   layer shell and says so in one line;
# - on a weston nested in sway (whose screenshots and wayvnc's input reach into it): the frames
#   are exactly the core's at the output's size, with no cursor and nothing of weston's desktop;
#   moves of up to 4 pixels keep the saver, 5 end it, and so does a key, each with status 0;
# - on GNOME's mutter, nested on a private Xvfb of its size (skipped where mutter is not
#   installed): the frames are exactly the core's at the output's size, a second saver exits 0 at
#   once, and a key ends the saver with status 0; the settings window's Preview shows it there
#   (where the window is built); with two monitors the second is black. (X
#   pointer motion did not reach mutter's
#   clients here, only its first position: the pointer's rules are checked on weston and sway.)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2") screen_probe=$3 settings_window=${4:-}
log="$wl_dir/saver.log"
# saver [ENV...]: the saver logged with WAYLAND_DEBUG in $log, once it has shown a frame; sets pid.
saver() {
  "${as_user[@]}" "$@" WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 follows "$log" 'wl_surface[@#][0-9]+\.attach\(' 'wl_callback[@#][0-9]+\.done\(' ||
    { cat "$log" >&2; fail "the saver showed no frame"; }
}

start_weston
saver
log_has "$log" 'xdg_toplevel[@#][0-9]+\.set_fullscreen\(wl_output[@#]' || fail "the saver asked for no fullscreen window"
log_has "$log" 'create_buffer\(new id wl_buffer[@#][0-9]+, 0, 1024, 640, ' ||
  fail "the saver's buffers are not the size of weston's output (1024x640)"
"${as_user[@]}" "$hack" --mode saver 2>"$wl_dir/second.log" || fail "a second saver did not exit 0"
[ ! -s "$wl_dir/second.log" ] || fail "a second saver wrote to stderr"
kill "$pid"
ended_with 143 "$pid" 20 || fail "the saver did not end on SIGTERM (status $status)"
"${as_user[@]}" "$hack" --mode background 2>"$wl_dir/background.log" && fail "--mode background ran on weston"
[ "$(wc -l <"$wl_dir/background.log")" = 1 ] && grep -q 'layer shell' "$wl_dir/background.log" ||
  fail "--mode background on weston: not one line about the layer shell"
ok "on weston the saver is a fullscreen window at the output's size; one saver at a time; the background says it needs the layer shell"

# weston as a client of sway: its output is a window there, 1180x660 under weston's own title bar,
# floating at the output's corner (sway centres a smaller window in its tile, at half a pixel
# where the sizes' difference is odd, and filters the pixels there).
start_sway "focus_follows_mouse no" "mouse_warping none" \
  'for_window [title="^Weston Compositor"] floating enable, move absolute position 0 0' 
start_vnc HEADLESS-1
# No animations: weston's desktop shell zooms a new window in, filtering its pixels meanwhile.
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
  >"$wl_dir/weston.ini"
chmod 644 "$wl_dir/weston.ini"
"${as_user[@]}" weston --config="$wl_dir/weston.ini" --backend=wayland-backend.so --use-pixman --width=1180 \
  --height=660 --socket=nested --idle-time=0 >"$wl_dir/nested.log" 2>&1 &
started $!
wait_for 30 test -S "$wl_run/nested" || { cat "$wl_dir/nested.log" >&2; fail "the nested weston made no socket"; }
# Where the pointer enters the saver, against where it is on sway's output, gives the place of
# weston's output there. The pointer moves once weston's window is there: a move before that (on a
# loaded machine) leaves weston without the pointer, which it then places at its own 0,0.
weston_shown() { "${as_user[@]}" swaymsg -r -t get_tree | grep -q '"name": "Weston Compositor'; }
wait_for 30 weston_shown || fail "the nested weston's window did not show"
vnc move 600 300
vnc move 640 360
saver WAYLAND_DISPLAY=nested
entered='wl_pointer[@#][0-9]+\.enter\('
wait_for 30 log_has "$log" "$entered" || fail "the pointer did not enter the saver's window"
read -r left top < <(grep -E "$entered" "$log" | tail -1 |
  sed -E 's/.*, ([0-9.]+), ([0-9.]+)\)$/\1 \2/' | awk '{ printf "%d %d\n", int(640 - $1), int(360 - $2) }')
"${as_user[@]}" "$probe" frames HEADLESS-1 3 60 --region "$left,$top,1180x660" ||
  fail "weston's output is not exactly the core's frames at 1180x660 (at $left,$top)"
ok "on a nested weston the saver's frames are exactly the core's at the output's size, with no cursor"
vnc move 643 361
wait_for 30 commits_after "$log" "wl_pointer[@#][0-9]+\\.motion\\([0-9]+, $((643 - left))\\.0+, " 2 ||
  fail "no frame after a move of 4 pixels"
kill -0 "$pid" || fail "a move of 4 pixels ended the saver"
vnc move 645 361
ended_with 0 "$pid" 30 || fail "a move of 5 pixels did not end the saver with status 0 (status $status)"
saver WAYLAND_DISPLAY=nested
vnc key 0x61
ended_with 0 "$pid" 30 || fail "a key did not end the saver with status 0 (status $status)"
ok "on a nested weston moves of up to 4 pixels keep the saver; 5, or a key, end it with status 0"

# The settings window's Preview on the nested weston: the saver beside the window (where the window
# finds it first), full screen with the window's values (the defaults: no settings file).
if [ -n "$settings_window" ]; then
  mkdir -m 755 "$wl_dir/settings"
  install -m 755 "$settings_window" "$hack" "$wl_dir/settings/"
  "${as_user[@]}" WAYLAND_DISPLAY=nested GDK_BACKEND=wayland XDG_CONFIG_HOME="$wl_dir/home/none" \
    "$wl_dir/settings/$(basename "$settings_window")" >"$wl_dir/settings.log" 2>&1 &
  started $!
  preview_saver() { pgrep -f "^$wl_dir/settings/corvantis --mode saver"; }
  for _ in $(seq 30); do
    vnc down 0xffe9 key 0x70 up 0xffe9
    wait_for 1 preview_saver >/dev/null && break
  done
  preview_saver >/dev/null || { cat "$wl_dir/settings.log" >&2; fail "weston: the settings window's Preview started no saver"; }
  wait_for 30 "${as_user[@]}" "$probe" frames HEADLESS-1 1 2 --region "$left,$top,1180x660" >/dev/null 2>&1 ||
    fail "weston: Preview showed no whole frame"
  "${as_user[@]}" "$probe" frames HEADLESS-1 3 60 --region "$left,$top,1180x660" ||
    fail "weston: Preview's output is not exactly the core's frames"
  vnc key 0x61
  wait_for 30 eval '! preview_saver >/dev/null' || fail "weston: a key did not end the saver of Preview"
  ok "on a nested weston the settings window's Preview shows the saver full screen, and a key ends it"
fi

if ! command -v mutter >/dev/null; then
  echo "skip: mutter is not installed"
  exit 0
fi
start_display -screen 0 800x600x24
new_runtime_dir
"${as_user[@]}" DISPLAY="$DISPLAY" dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display mutter \
  >"$wl_dir/mutter.log" 2>&1 &
started $!
wait_for 30 test -S "$wl_run/mutter" || { cat "$wl_dir/mutter.log" >&2; fail "mutter made no Wayland socket"; }
# mutter draws its cursor into its window, at 0,0 until the X pointer moves over it: put the
# pointer on the middle, where the saver will hide it.
xdotool mousemove 401 300 mousemove 400 300
saver WAYLAND_DISPLAY=mutter
log_has "$log" 'create_buffer\(new id wl_buffer[@#][0-9]+, 0, 800, 600, ' ||
  fail "mutter: the saver's buffers are not the size of mutter's output (800x600)"
# mutter fades a new window in: the first frame that shows whole starts the look.
wait_for 30 log_has "$log" 'wl_pointer[@#][0-9]+\.enter\(' || fail "mutter: the pointer did not enter the saver"
wait_for 30 "$screen_probe" frames root 1 2 >/dev/null 2>&1 || fail "mutter: no whole frame of the core showed"
"$screen_probe" frames root 3 60 || fail "mutter: its screen is not exactly the core's frames at 800x600"
"${as_user[@]}" WAYLAND_DISPLAY=mutter "$hack" --mode saver || fail "mutter: a second saver did not exit 0"
xdotool key a
ended_with 0 "$pid" 30 || fail "mutter: a key did not end the saver with status 0 (status $status)"
ok "on mutter the saver is a fullscreen window whose frames are exactly the core's, with no cursor; one saver at a time; a key ends it"
# mutter 43's wl_output (version 3) names no output; xdg-output does, and --output takes that name.
named=$("${as_user[@]}" WAYLAND_DISPLAY=mutter "$hack" --mode saver --output none-such 2>&1 | sed -n 's/.*(outputs: \(.*\))$/\1/p')
[ -n "$named" ] && [ "$named" != "(unnamed)" ] || fail "mutter: the outputs have no names ($named)"
"${as_user[@]}" WAYLAND_DISPLAY=mutter "$hack" --mode saver --output "${named%%, *}" 2>"$wl_dir/named.log" &
pid=$!
started $pid
# A refusal comes at once; the saver that is not refused runs until it is stopped.
! ended_with 1 "$pid" 2 || { cat "$wl_dir/named.log" >&2; fail "mutter: --output ${named%%, *} was refused"; }
kill "$pid"
ended_with 143 "$pid" 30 || fail "mutter: the saver on ${named%%, *} did not stop (status $status)"
ok "on mutter the outputs have their names from xdg-output: $named"

# The settings window's Preview on mutter: the saver beside the window (where the window finds it
# first), full screen with the window's values (the defaults: no settings file).
if [ -n "$settings_window" ]; then
  "${as_user[@]}" WAYLAND_DISPLAY=mutter GDK_BACKEND=wayland XDG_CONFIG_HOME="$wl_dir/home/none" \
    "$wl_dir/settings/$(basename "$settings_window")" >"$wl_dir/settings.log" 2>&1 &
  started $!
  preview_saver() { pgrep -f "^$wl_dir/settings/corvantis --mode saver"; }
  for _ in $(seq 30); do
    xdotool key alt+p
    wait_for 1 preview_saver >/dev/null && break
  done
  preview_saver >/dev/null || { cat "$wl_dir/settings.log" >&2; fail "mutter: the settings window's Preview started no saver"; }
  wait_for 30 "$screen_probe" frames root 1 2 >/dev/null 2>&1 || fail "mutter: Preview showed no whole frame"
  "$screen_probe" frames root 3 60 || fail "mutter: Preview's screen is not exactly the core's frames"
  xdotool key a
  wait_for 30 eval '! preview_saver >/dev/null' || fail "mutter: a key did not end the saver of Preview"
  ok "on mutter the settings window's Preview shows the saver full screen, and a key ends it"
fi

# Two monitors side by side: the animation on the first, the second black.
start_display -screen 0 1600x600x24
new_runtime_dir
"${as_user[@]}" DISPLAY="$DISPLAY" MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 dbus-run-session -- mutter --nested --wayland \
  --no-x11 --wayland-display mutter >"$wl_dir/mutter2.log" 2>&1 &
started $!
wait_for 30 test -S "$wl_run/mutter" || { cat "$wl_dir/mutter2.log" >&2; fail "mutter with two monitors made no socket"; }
saver WAYLAND_DISPLAY=mutter
[ "$(grep -cE 'xdg_toplevel[@#][0-9]+\.set_fullscreen\(wl_output[@#]' "$log")" = 2 ] ||
  fail "mutter: not one fullscreen window for each of two monitors"
# halves: the left half holds the animation's pen and the right half is all black.
halves() {
  import -window root -depth 8 ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
width, height, pixels = int(fields[1]), int(fields[2]), data[at + 1:]
row = 3 * width
left = b"".join(pixels[y * row:y * row + row // 2] for y in range(height))
right = b"".join(pixels[y * row + row // 2:(y + 1) * row] for y in range(height))
sys.exit(0 if left.strip(b"\0") and not right.strip(b"\0") else 1)'
}
wait_for 30 halves || fail "mutter: not the animation on the first monitor and black on the second"
xdotool key a
ended_with 0 "$pid" 30 || fail "mutter: a key did not end the saver on two monitors (status $status)"
ok "on mutter with two monitors the animation shows on the first and the second is black"

