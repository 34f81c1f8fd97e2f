#!/usr/bin/env bash
# wayland_window_decoration_test.sh CORVANTIS: on weston 10, which offers no xdg-decoration, libdecor
# draws the window's title bar: its subsurfaces under the program's surface show buffers, the
# window geometry is the content with the title bar above, and the program's buffers are exactly
# the content size (decoration_log.py). Without a libdecor plugin the window still shows its
# frames, with at most one line of its own on stderr. On a weston nested in sway (its wayland
# backend), where wayvnc's pointer reaches it: the title bar shows above the content in grim's
# screenshot, and a click on its close button ends the program with status 0.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") check=$(stage "$here/decoration_log.py")
# In the sanitizer build: the caches of libdecor's plugin are no leak of the program's.
suppressions=$(stage "$here/lsan_suppressions.txt")
log="$wl_dir/window.log"

# window [NAME=VALUE...]: the window with the protocol log in $log; sets pid once a frame shows.
window() {
  "${as_user[@]}" LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" "$@" WAYLAND_DEBUG=1 \
    "$hack" -delay 20000 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 follows "$log" 'create_buffer\(.*, 800, 600, ' 'wl_callback[@#][0-9]+\.done\(' ||
    fail "no frame at 800x600 was shown"
}

start_weston
window
"${as_user[@]}" python3 "$check" "$log" >/dev/null || fail "the window is not framed by libdecor"
kill "$pid"
ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
ok "on weston libdecor frames the window, whose buffers are exactly the content size"

# Debian without libdecor-0-plugin-1-cairo: no plugin folder, about which libdecor writes two lines.
window LIBDECOR_PLUGIN_DIR="$wl_dir/no-plugins"
"${as_user[@]}" python3 "$check" "$log" --plain >/dev/null || fail "the window without a plugin is wrong"
grep -v '^\[ *[0-9]' "$log" >"$log.own"
[ "$(wc -l <"$log.own")" -le 1 ] || { cat "$log.own" >&2; fail "more than one line on stderr without a plugin"; }
kill "$pid"
ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
ok "without a libdecor plugin the window shows its frames undecorated ($(cat "$log.own"))"

# weston as a client of sway: wayvnc's pointer and grim's screenshots reach into it. The nested
# output is smaller than sway's, so that weston's own frame around it fits.
start_sway "focus_follows_mouse no" "mouse_warping none"
start_vnc HEADLESS-1
"${as_user[@]}" weston --backend=wayland-backend.so --use-pixman --width=1180 --height=660 --socket=nested \
  --idle-time=0 >"$wl_dir/nested.log" 2>&1 &
started $!
wait_for 30 test -S "$wl_run/nested" || { cat "$wl_dir/nested.log" >&2; fail "the nested weston made no socket"; }
shot() { "${as_user[@]}" grim -t ppm - >"$1" || fail "grim failed"; }
shot "$wl_dir/desktop.ppm"
window WAYLAND_DISPLAY=nested
read -r title surface < <("${as_user[@]}" python3 "$check" "$log") ||
  fail "the window on the nested weston is not framed"
# The pointer at the middle of sway's output is on the content, wherever weston placed the window
# (the content covers the middle of the nested output): where it enters gives the content's
# place on sway's output.
vnc move 640 360
entered="wl_pointer[@#][0-9]+\\.enter\\([0-9]+, $surface, "
wait_for 30 log_has "$log" "$entered" || fail "the pointer did not enter the content"
read -r left top < <(grep -E "$entered" "$log" | head -1 |
  sed -E 's/.*, ([0-9.]+), ([0-9.]+)\)$/\1 \2/' | awk '{ printf "%d %d\n", 640 - int($1), 360 - int($2) }')
shot "$wl_dir/window.ppm"
# The strip of the title bar's height right above the content, as wide, differs from the desktop
# there in nearly every pixel.
python3 - "$wl_dir/desktop.ppm" "$wl_dir/window.ppm" "$left" "$((top - title))" 800 "$title" <<'PY' ||
import sys
def read(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        end = at
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[at:end]); at = end
    return int(fields[1]), data[at + 1:]
width, before = read(sys.argv[1])
_, after = read(sys.argv[2])
x, y, w, h = (int(n) for n in sys.argv[3:7])
pixel = lambda data, px, py: data[(py * width + px) * 3:(py * width + px) * 3 + 3]
changed = sum(pixel(before, px, py) != pixel(after, px, py) for py in range(y, y + h) for px in range(x, x + w))
sys.exit(0 if changed >= 0.9 * w * h else "only %d of %d pixels of the title bar's place changed" % (changed, w * h))
PY
  fail "no title bar above the content"
ok "the title bar shows above the content (${title} pixels high, content at $left,$top)"
# The close button is the last of the title bar's buttons, at its right end.
vnc click $((left + 800 - 16)) $((top - title / 2))
ended_with 0 "$pid" 30 || fail "the close button did not end the window with status 0 (status $status)"
ok "a click on libdecor's close button ends the window with status 0"
