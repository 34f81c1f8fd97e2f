#!/usr/bin/env bash
# settings_window_test.sh x11|wayland CORVANTIS_SETTINGS CORVANTIS SHOTS_DIR: the settings window
# on a private Xvfb (GDK_BACKEND=x11) or on a headless sway at scale 2 (GDK_BACKEND=wayland), run
# as the session's user (nobody under root, so that a folder without write permission means it)
# with XDG_CONFIG_HOME in a folder of the test's own. The preview shows the ribbon and moves; a
# value typed with the keyboard and saved reaches the file with every other line kept; Cancel
# leaves the file as it was; a folder it may not write in, or a read-only file, gives a message in
# the window and keeps both the file and the window's values; Reset gives the default values
# back; Escape cancels and Enter in a field saves; a second start brings the first window forward;
# Save over a file that changed since it was read asks first (a question, not in the error colour
# of a fault); text that is no number is refused
# with its reason and never saved; Preview runs the saver with the window's values (found in the
# build tree too), input ends it, and the window's own preview stands still meanwhile; a UTF-16
# file is refused with its reason, in a message that wraps at the window's width; where
# XScreenSaver's programs list names Corvantis, the window says that XScreenSaver's settings apply
# there. The session is GNOME on Xorg (x11) or on Wayland (wayland): the row that starts the saver
# at login shows on Wayland only. Screenshots stay in SHOTS_DIR.
set -u
backend=$1 settings_program=$2 saver_program=$3 shots=$4 idle_program=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../wayland/wl_session.sh"  # started, fail, ok, wait_for, ended_with, as_user, stage, vnc

mkdir -p "$shots"
rm -f "$shots"/*.png
settings_program=$(stage "$settings_program")
saver_program=$(stage "$saver_program")
check=$(stage "$here/ribbon_pixels.py")
red=$(stage "$here/error_colour.py")
cfg="$wl_dir/home/cfg"
file="$cfg/corvantis/corvantis.ini"

if [ "$backend" = x11 ]; then
  start_display -screen 0 1280x720x24
  new_runtime_dir
  set_user_environment DISPLAY="$DISPLAY" GDK_BACKEND=x11 XDG_CONFIG_HOME="$cfg" XDG_CURRENT_DESKTOP=GNOME \
    XDG_SESSION_TYPE=x11
  screenshot() { import -window root "$1"; }
  # keys KEY...: xdotool's names; "text:ABC" types ABC.
  keys() {
    local k
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    for k in "$@"; do
      case $k in text:*) xdotool type "${k#text:}" ;; *) xdotool key "$k" ;; esac
    done
  }
  find_window() { window=$(timeout 30 xdotool search --sync --name '^Corvantis Settings$' | head -n 1); [ -n "$window" ]; }
else
  start_sway "output HEADLESS-1 scale 2"
  start_vnc HEADLESS-1
  set_user_environment WAYLAND_DISPLAY="$(find_wayland_socket)" SWAYSOCK="$(find_ipc_socket)" \
    GDK_BACKEND=wayland XDG_CONFIG_HOME="$cfg" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
  screenshot() { "${as_user[@]}" grim -o HEADLESS-1 "$wl_dir/home/shot.png" && cp "$wl_dir/home/shot.png" "$1"; }
  keys() {
    local k events=()
    for k in "$@"; do
      case $k in
        text:*) local t=${k#text:} i; for ((i = 0; i < ${#t}; i++)); do events+=(key "$(printf '0x%x' "'${t:i:1}")"); done ;;
        alt+?) events+=(down 0xffe9 key "$(printf '0x%x' "'${k#alt+}")" up 0xffe9) ;;
        ctrl+?) events+=(down 0xffe3 key "$(printf '0x%x' "'${k#ctrl+}")" up 0xffe3) ;;
        BackSpace) events+=(key 0xff08) ;;
        Tab) events+=(key 0xff09) ;;
        Return) events+=(key 0xff0d) ;;
        Escape) events+=(key 0xff1b) ;;
        *) fail "keys: no key $k on wayland" ;;
      esac
    done
    vnc "${events[@]}"
  }
  find_window() { wait_for 30 window_rect "$app_id" >/dev/null || { "${as_user[@]}" swaymsg -t get_tree | grep -E "app_id|name" >&2; false; }; }
fi

# A session bus of the user's own, on which the window is one instance a session.
app_id=io.github.corvantis.Settings
bus="$wl_dir/home/bus"
"${as_user[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus" >"$wl_dir/dbus.log" 2>&1 &
started $!
wait_for 10 test -S "$bus" || { cat "$wl_dir/dbus.log" >&2; fail "no session bus"; }
as_user+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$bus")

# open_window NAME [VARIABLE=VALUE...]: the window, its output in $wl_dir/NAME.log, with the
# variables given set for it; sets window_pid and log.
open_window() {
  log="$wl_dir/$1.log"
  shift
  "${as_user[@]}" "$@" "$settings_program" >"$log" 2>&1 &
  window_pid=$!
  started $window_pid
  find_window || { cat "$log" >&2; fail "$1: no settings window"; }
}

"${as_user[@]}" mkdir -p "$cfg/corvantis"
printf '; kept as it is\n[Other]\nkeep=1\n[Setting]\nspeed=4\nlen=250\n' >"$wl_dir/old.ini"
"${as_user[@]}" cp "$wl_dir/old.ini" "$file"

# The preview: the ribbon on black, drawn at device pixels, moving.
open_window preview
moved() { screenshot "$shots/preview-later.png" && python3 "$check" "$shots/preview.png" "$shots/preview-later.png" >/dev/null; }
wait_for 20 eval 'screenshot "$shots/preview.png" && python3 "$check" "$shots/preview.png" >/dev/null' ||
  { python3 "$check" "$shots/preview.png"; fail "$backend: the preview shows no ribbon"; }
wait_for 20 moved || { python3 "$check" "$shots/preview.png" "$shots/preview-later.png"; fail "$backend: the preview does not move"; }
ok "$backend: the preview shows the ribbon and moves ($(python3 "$check" "$shots/preview.png"))"

# Preview: the saver with the window's values, as the file holds them; input ends it as it ends
# the saver. On Wayland it covers the output (--mode saver); on X11 it is a window of its own over
# the whole screen (-fullscreen).
saver_pid() { pgrep -f "^$saver_program( |\$)" | head -n 1; }
keys alt+p
wait_for 20 eval '[ -n "$(saver_pid)" ]' || { cat "$log" >&2; fail "$backend: Preview started no saver"; }
preview_pid=$(saver_pid)
# The window chose GTK's cairo renderer for itself (no GSK_RENDERER was given): its environment,
# which GTK reads and the saver inherits, says so.
renderer_of() { tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^GSK_RENDERER=//p'; }
[ "$(renderer_of "$preview_pid")" = cairo ] || fail "$backend: the window runs with GSK_RENDERER=$(renderer_of "$preview_pid"), not cairo"
values="-speed 4 -x-offset 50 -y-offset 150 -margin 250"
if [ "$backend" = wayland ]; then
  [ "$(tr '\0' ' ' </proc/$preview_pid/cmdline)" = "$saver_program --mode saver $values " ] ||
    fail "wayland: Preview ran $(tr '\0' ' ' </proc/$preview_pid/cmdline)"
  wait_for 20 eval 'screenshot "$shots/saver.png" && python3 "$check" "$shots/saver.png" >/dev/null' ||
    fail "wayland: the saver shows no ribbon on the output"
  vnc move 100 100 move 300 200
else
  [ "$(tr '\0' ' ' </proc/$preview_pid/cmdline)" = "$saver_program -fullscreen $values " ] ||
    fail "x11: Preview ran $(tr '\0' ' ' </proc/$preview_pid/cmdline)"
  saver_window=$(timeout 30 xdotool search --sync --name '^Corvantis$' | head -n 1)
  [ -n "$saver_window" ] || fail "x11: the saver opened no window"
  screen_size=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
  window_size=$(xwininfo -id "$saver_window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$window_size" = "$screen_size" ] || fail "x11: the saver's window is $window_size, not the screen's $screen_size"
  wait_for 20 eval 'screenshot "$shots/saver.png" && python3 "$check" "$shots/saver.png" >/dev/null' ||
    fail "x11: the saver shows no ribbon on the screen"
  xdotool key --window "$saver_window" a 2>/dev/null
fi
wait_gone "$preview_pid" 20 || fail "$backend: input did not end the saver of Preview"
ok "$backend: Preview showed the saver with the window's values ($values) and input ended it"


# A value typed with the keyboard, saved.
keys alt+r ctrl+a text:12 alt+s
ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "$backend: Save did not close the window (status $status)"; }
expected='; kept as it is
[Other]
keep=1
[Setting]
speed=12
len=250
X-offset=50
Y-offset=150'
[ "$(cat "$file")" = "$expected" ] || { cat "$file" >&2; fail "$backend: the saved file is not as expected"; }
ok "$backend: Save wrote speed=12 and kept every other line"

# The saver reads the file as the window wrote it: its frames equal those of the same values given
# as options. Enable once corvantis loads the settings file at start (LoadUserSettings).
# corvantis reads the saved file: its frames are those of -speed 12 given with no file at all.
"${as_user[@]}" XDG_CONFIG_HOME="$wl_dir/home/none" "$saver_program" --png "$wl_dir/home/options" --frames 40 \
  --size 320x180 --screen 1280x720 -speed 12 || fail "corvantis --png with -speed 12 failed"
"${as_user[@]}" "$saver_program" --png "$wl_dir/home/file" --frames 40 --size 320x180 --screen 1280x720 ||
  fail "corvantis --png reading the file failed"
diff -r "$wl_dir/home/options" "$wl_dir/home/file" >/dev/null || fail "$backend: the file's frames differ from -speed 12's"
ok "$backend: corvantis draws the same frames from the file as from -speed 12"

# A renderer the user chose wins over the window's own choice (while no other window is open, which
# would take the start over).
if [ "$backend" = x11 ]; then
  "${as_user[@]}" GSK_RENDERER=gl "$settings_program" >"$wl_dir/gl.log" 2>&1 &
  gl_pid=$!
  started $gl_pid
  find_window || fail "x11: no window with GSK_RENDERER=gl"
  keys alt+p
  wait_for 20 eval '[ -n "$(saver_pid)" ]' || { cat "$wl_dir/gl.log" >&2; fail "x11: Preview started no saver"; }
  gl_saver=$(saver_pid)
  [ "$(renderer_of "$gl_saver")" = gl ] || fail "x11: the user's GSK_RENDERER=gl became $(renderer_of "$gl_saver")"
  kill "$gl_saver"
  wait_gone "$gl_saver" 20 || fail "x11: the saver of Preview did not end"
  keys Escape
  ended_with 0 $gl_pid 30 || fail "x11: Escape did not close the window of GSK_RENDERER=gl"
  ok "x11: the user's GSK_RENDERER=gl won over the window's cairo"
fi

# Cancel leaves the file as it was.
cp "$file" "$wl_dir/saved.ini"
open_window cancel
keys alt+r ctrl+a text:30 alt+c
ended_with 0 $window_pid 30 || fail "$backend: Cancel did not close the window (status $status)"
cmp -s "$file" "$wl_dir/saved.ini" || fail "$backend: Cancel changed the file"
ok "$backend: Cancel left the file as it was"

# A folder it may not write in: a message in the window, the file and the window stay.
"${as_user[@]}" chmod 555 "$cfg/corvantis"
open_window unwritable
keys alt+r ctrl+a text:31 alt+s
# The message names the program once: the window's name before the settings file's own words.
said() { grep -qxF "$2" "$1" 2>/dev/null; }
wait_for 20 said "$log" "corvantis-settings: Not saved: cannot write in the folder $cfg/corvantis: Permission denied" ||
  { screenshot "$shots/unwritable.png"; cat "$log" "$file" >&2; ls -la "$cfg/corvantis" >&2; fail "$backend: no message about the folder"; }
screenshot "$shots/unwritable.png"
kill -0 $window_pid 2>/dev/null || fail "$backend: the window closed although nothing was saved"
cmp -s "$file" "$wl_dir/saved.ini" || fail "$backend: the file changed although it could not be written"
[ "$(ls -A "$cfg/corvantis")" = corvantis.ini ] || fail "$backend: something was left in the folder"
"${as_user[@]}" chmod 755 "$cfg/corvantis"
keys alt+s
ended_with 0 $window_pid 30 || fail "$backend: saving again once the folder is writable did not close the window"
grep -qx 'speed=31' "$file" || fail "$backend: the value typed before the fault was lost"
ok "$backend: an unwritable folder gave a message ($(grep -o 'Not saved.*' "$log" | head -n 1)) and lost nothing"

# A read-only file (chmod 444) in a folder it may write in: refused as an editor refuses it, with a
# message; the file keeps its text and its mode, and the window its values until the file may be
# written again.
cp "$file" "$wl_dir/saved.ini"
"${as_user[@]}" chmod 444 "$file"
open_window readonly
keys alt+r ctrl+a text:32 alt+s
wait_for 20 said "$log" "corvantis-settings: Not saved: cannot write the settings file $file: it is read-only" || { cat "$log" >&2; fail "$backend: no message about the read-only file"; }
kill -0 $window_pid 2>/dev/null || fail "$backend: the window closed although the file is read-only"
cmp -s "$file" "$wl_dir/saved.ini" || fail "$backend: the read-only file was replaced"
[ "$(stat -c %a "$file")" = 444 ] || fail "$backend: the read-only file's mode changed to $(stat -c %a "$file")"
[ "$(ls -A "$cfg/corvantis")" = corvantis.ini ] || fail "$backend: something was left beside the read-only file"
"${as_user[@]}" chmod 644 "$file"
keys alt+s
ended_with 0 $window_pid 30 || fail "$backend: saving once the file may be written did not close the window"
grep -qx 'speed=32' "$file" || fail "$backend: the value typed before the read-only fault was lost"
ok "$backend: a read-only file gave a message ($(grep -o 'Not saved.*' "$log" | head -n 1)) and stayed as it was"

# Reset puts the default values back; saved, they replace speed=31 and nothing else changes.
open_window defaults
keys alt+e alt+s
ended_with 0 $window_pid 30 || fail "$backend: Save after Reset did not close the window (status $status)"
[ "$(cat "$file")" = "${expected/speed=12/speed=4}" ] || { cat "$file" >&2; fail "$backend: Reset did not give the default values"; }
ok "$backend: Reset gave the default values back"

# Keys as in GNOME's and KDE's dialogs: Escape cancels (the file stays as it was, the typed value is
# not saved), Enter in a field saves what it holds and closes the window.
cp "$file" "$wl_dir/saved.ini"
open_window escape
keys alt+r ctrl+a text:33 Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window (status $status)"
cmp -s "$file" "$wl_dir/saved.ini" || fail "$backend: Escape changed the file"
open_window enter
keys alt+d ctrl+a text:34 Return
ended_with 0 $window_pid 30 || fail "$backend: Enter in a field did not save and close the window (status $status)"
[ "$(cat "$file")" = "$(sed 's/^X-offset=.*/X-offset=34/' "$wl_dir/saved.ini")" ] ||
  { cat "$file" >&2; fail "$backend: Enter did not save X-offset=34 alone"; }
"${as_user[@]}" cp "$wl_dir/saved.ini" "$file"
ok "$backend: Escape cancelled and Enter in a field saved"

# One window a session: a second start brings the first window forward (on X11 above a window
# that covers it) and ends, and no second window opens.
open_window single
first_pid=$window_pid
if [ "$backend" = x11 ]; then
  xmessage -geometry 1280x720+0+0 cover >/dev/null 2>&1 &
  started $!
  cover=$(timeout 30 xdotool search --sync --class '^Xmessage$' | head -n 1)
  [ -n "$cover" ] || fail "x11: no covering window"
  # xwininfo lists the top-level windows top first: the settings window is on top when it comes
  # first of the two.
  on_top() { xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ' | awk -v s="$(printf '0x%x' "$window")" -v c="$(printf '0x%x' "$cover")" '($0 == s || $0 == c) && !first { first = $0 } END { exit first != s }'; }
  wait_for 20 eval '! on_top' || fail "x11: the covering window did not come over the settings window"
  windows() { xdotool search --name '^Corvantis Settings$' | wc -l; }
else
  windows() { "${as_user[@]}" swaymsg -r -t get_tree | grep -o "\"app_id\": *\"$app_id\"" | wc -l; }
fi
"${as_user[@]}" "$settings_program" >"$wl_dir/second.log" 2>&1 &
second_pid=$!
started $second_pid
ended_with 0 $second_pid 30 || { cat "$wl_dir/second.log" >&2; fail "$backend: a second start did not end (status $status)"; }
if [ "$backend" = x11 ]; then
  wait_for 20 on_top || fail "x11: a second start did not bring the first window forward"
fi
[ "$(windows)" = 1 ] || fail "$backend: $(windows) settings windows after a second start"
kill -0 $first_pid 2>/dev/null || fail "$backend: the first window ended at a second start"
window_pid=$first_pid
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the first window after a second start"
ok "$backend: a second start brought the first window forward and opened none"

# A file that another program saved while the window was open: Save says so and asks, leaving the
# file as the other program wrote it; Save again replaces the values and keeps its other lines.
# A fault shows in the theme's error colour, the question does not: a refused text first, then
# the question in its place takes the colour away. Seen on X11, where the whole window is on the
# screen (the Wayland output, 640x360 at scale 2, shows only its top).
cp "$file" "$wl_dir/saved.ini"
open_window changed
red_shown() { screenshot "$shots/$1.png" && python3 "$red" "$shots/$1.png" >/dev/null; }
if [ "$backend" = x11 ]; then
  keys alt+r ctrl+a text:abc alt+s
  wait_for 10 red_shown fault || fail "x11: a message of a fault does not show in the error colour"
fi
keys alt+r ctrl+a text:35
sed 's/^Y-offset=.*/Y-offset=77/' "$file" >"$wl_dir/theirs.ini"
"${as_user[@]}" cp "$wl_dir/theirs.ini" "$file"
keys alt+s
wait_for 20 said "$log" "corvantis-settings: Not saved: the settings file $file changed since it was read, by another program or window. Save again to replace its values with these, or Cancel to keep them." ||
  { cat "$log" >&2; fail "$backend: Save over a changed file did not say so"; }
if [ "$backend" = x11 ]; then
  wait_for 10 eval '! red_shown question' ||
    fail "x11: the question shows in the error colour ($(python3 "$red" "$shots/question.png") pixels)"
fi
kill -0 $window_pid 2>/dev/null || fail "$backend: the window closed although the file had changed"
cmp -s "$file" "$wl_dir/theirs.ini" || fail "$backend: Save over a changed file replaced it unasked"
keys alt+s
ended_with 0 $window_pid 30 || fail "$backend: Save again over the changed file did not close the window"
[ "$(cat "$file")" = "$(sed 's/^speed=.*/speed=35/; s/^Y-offset=.*/Y-offset=150/' "$wl_dir/theirs.ini")" ] ||
  { cat "$file" >&2; fail "$backend: Save again did not write the window's values over the changed file"; }
"${as_user[@]}" cp "$wl_dir/saved.ini" "$file"
ok "$backend: Save over a file changed since it was read asked, and saved only when asked again"

# Text that is no number (letters, an empty field, "nan", "inf"): Save (or Enter) refuses it and says why,
# the field gets its last valid value back, and the file stays as it was. Leaving such a field
# says why at once; Save then saves the value put back, which the window shows.
cp "$file" "$wl_dir/saved.ini"
open_window numbers
while IFS='|' read -r field text save reason; do
  keys "$field" ctrl+a BackSpace ${text:+"text:$text"} "$save"
  wait_for 20 log_has "$log" "Not saved\. $reason" ||
    { cat "$log" >&2; fail "$backend: Save with ${text:-an empty field} gave no message \"$reason\""; }
  kill -0 $window_pid 2>/dev/null || fail "$backend: the window closed on Save with ${text:-an empty field}"
  cmp -s "$file" "$wl_dir/saved.ini" || { cat "$file" >&2; fail "$backend: Save with ${text:-an empty field} changed the file"; }
done <<'CASES'
alt+r|abc|alt+s|Rotation speed: "abc" is not a whole number; it is back at 4\.
alt+d||alt+s|Starting drift: "" is not a whole number; it is back at 50\.
alt+m|nan|alt+s|Margin at the right edge: "nan" is not a number; it is back at 250\.
alt+t|inf|Return|Drift turns at: "inf" is not a whole number; it is back at 150\.
CASES
keys alt+r ctrl+a text:xyz Tab
wait_for 20 log_has "$log" '^corvantis-settings: Rotation speed: "xyz" is not a whole number; it is back at 4\.$' ||
  { cat "$log" >&2; fail "$backend: leaving a field with xyz gave no message"; }
keys alt+s
ended_with 0 $window_pid 30 || fail "$backend: Save after a refused text was put back did not close the window"
cmp -s "$file" "$wl_dir/saved.ini" || { cat "$file" >&2; fail "$backend: the values put back were not the ones saved"; }
ok "$backend: text that is no number was refused with its reason and never saved"
# A saver that cannot run (a stand-in beside a copy of the window, where the window looks for it
# first): its own line shows in the window, without its name, and the window stays.
mkdir -m 755 "$wl_dir/failing"
install -m 755 "$settings_program" "$wl_dir/failing/corvantis-settings"
printf '#!/bin/sh\necho "corvantis: no saver can run here" >&2\nexit 1\n' >"$wl_dir/failing/corvantis"
chmod 755 "$wl_dir/failing/corvantis"
kept=$settings_program settings_program="$wl_dir/failing/corvantis-settings"
open_window failing
settings_program=$kept
keys alt+p
wait_for 20 log_has "$log" '^corvantis-settings: The saver did not run: no saver can run here$' ||
  { cat "$log" >&2; fail "$backend: a saver that cannot run left no message in the window"; }
kill -0 $window_pid 2>/dev/null || fail "$backend: the window closed when the saver could not run"
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window after the saver failed"
ok "$backend: a saver that cannot run says why in the window"

# Run from a build tree (the window in settings_window/, the saver in program/, nothing on PATH),
# Preview finds the saver built there.
mkdir -p -m 755 "$wl_dir/tree/settings_window" "$wl_dir/tree/program"
install -m 755 "$settings_program" "$wl_dir/tree/settings_window/corvantis-settings"
printf '#!/bin/sh\necho "corvantis: the saver of the build tree" >&2\nexit 1\n' >"$wl_dir/tree/program/corvantis"
chmod 755 "$wl_dir/tree/program/corvantis"
kept=$settings_program settings_program="$wl_dir/tree/settings_window/corvantis-settings"
open_window build_tree
settings_program=$kept
keys alt+p
wait_for 20 log_has "$log" '^corvantis-settings: The saver did not run: the saver of the build tree$' ||
  { cat "$log" >&2; fail "$backend: Preview from a build tree did not find the saver built there"; }
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window of the build tree"
ok "$backend: Preview from a build tree runs the saver built there"

# While the saver of Preview covers the screen, the window's own preview stands still (a stand-in
# saver that shows nothing and waits, so that the window stays in sight); it moves again once the
# saver has ended.
mkdir -m 755 "$wl_dir/staying"
install -m 755 "$settings_program" "$wl_dir/staying/corvantis-settings"
printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 300\n' "$wl_dir/home/staying.pid" >"$wl_dir/staying/corvantis"
chmod 755 "$wl_dir/staying/corvantis"
kept=$settings_program settings_program="$wl_dir/staying/corvantis-settings"
open_window staying
settings_program=$kept
wait_for 20 eval 'screenshot "$shots/staying.png" && python3 "$check" "$shots/staying.png" >/dev/null' ||
  fail "$backend: the window shows no preview"
keys alt+p
wait_for 20 test -s "$wl_dir/home/staying.pid" || { cat "$log" >&2; fail "$backend: Preview started no stand-in saver"; }
staying_pid=$(cat "$wl_dir/home/staying.pid")
# The frame shown when the saver started stays; each look takes a screenshot and a second or so.
screenshot "$shots/paused.png"
for look in 1 2 3; do
  screenshot "$shots/paused-$look.png"
  ! python3 "$check" "$shots/paused.png" "$shots/paused-$look.png" >/dev/null ||
    fail "$backend: the window's preview moved while the saver of Preview ran"
done
kill "$staying_pid"
wait_for 20 eval 'screenshot "$shots/paused-later.png" && python3 "$check" "$shots/paused.png" "$shots/paused-later.png" >/dev/null' ||
  fail "$backend: the window's preview did not move again after the saver of Preview ended"
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window"
ok "$backend: the window's preview stood still while the saver of Preview ran, and moved again after"

# A UTF-16 settings file (as an editor on Windows may save it) in a folder with a long path: the
# window says why it shows the defaults, in a message that wraps at the window's width, and Save
# refuses to write ASCII into it.
long="$wl_dir/home/a-settings-folder-with-a-name-long-enough-to-be-wider-than-the-window/and-deeper-still/config"
"${as_user[@]}" mkdir -p "$long/corvantis"
printf '\xff\xfe[\0S\0e\0t\0t\0i\0n\0g\0]\0\r\0\n\0s\0p\0e\0e\0d\0=\0\x39\0\r\0\n\0' >"$wl_dir/utf16.ini"
"${as_user[@]}" cp "$wl_dir/utf16.ini" "$long/corvantis/corvantis.ini"
open_window utf16 XDG_CONFIG_HOME="$long"
wait_for 20 said "$log" "corvantis-settings: The defaults are shown: cannot read the settings file $long/corvantis/corvantis.ini: it is UTF-16 text; save it as UTF-8" ||
  { cat "$log" >&2; fail "$backend: a UTF-16 file gave no message"; }
screenshot "$shots/utf16.png"
if [ "$backend" = x11 ]; then
  width_of() { xwininfo -id "$1" | awk '/Width:/ { print $2 }'; }
  utf16_width=$(width_of "$window")
  keys Escape
  ended_with 0 $window_pid 30 || fail "x11: Escape did not close the window"
  open_window plain
  [ "$(width_of "$window")" = "$utf16_width" ] ||
    fail "x11: the window with a message is $utf16_width pixels wide, one without is $(width_of "$window")"
  keys Escape
  ended_with 0 $window_pid 30 || fail "x11: Escape did not close the window"
  open_window utf16 XDG_CONFIG_HOME="$long"
  wait_for 20 said "$log" "corvantis-settings: The defaults are shown: cannot read the settings file $long/corvantis/corvantis.ini: it is UTF-16 text; save it as UTF-8" ||
    fail "x11: a UTF-16 file gave no message the second time"
fi
keys alt+s
wait_for 20 said "$log" "corvantis-settings: Not saved: cannot read the settings file $long/corvantis/corvantis.ini: it is UTF-16 text; save it as UTF-8" ||
  { cat "$log" >&2; fail "$backend: Save over a UTF-16 file did not say why it refused"; }
cmp -s "$long/corvantis/corvantis.ini" "$wl_dir/utf16.ini" || fail "$backend: Save wrote into the UTF-16 file"
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window"
ok "$backend: a UTF-16 file was refused with its reason, in a message no wider than the window"

# The manual page tells what Preview is: the saver full screen, which any input ends.
manual="$here/../../settings_window/corvantis-settings.1"
grep -qi 'full screen' "$manual" && ! grep -q 'q or Escape closes it' "$manual" ||
  fail "the manual page does not say that Preview shows the saver full screen until any input"

# Where XScreenSaver's programs list names Corvantis (the user's ~/.xscreensaver, which wins over
# the system's list), the window says that XScreenSaver's own settings apply there; where it does
# not (every window above, and a list in which the entry is switched off), it says nothing of it.
note="corvantis-settings: XScreenSaver runs Corvantis here, with its own settings: set them in xscreensaver-settings."
for name in preview cancel defaults; do
  ! grep -qF "$note" "$wl_dir/$name.log" || fail "$backend: the $name window spoke of XScreenSaver, whose list does not name Corvantis"
done
printf 'mode:\tone\nprograms:\t\\\n-\t\tcorvantis -root\t\\n\\\n\t\tqix -root\t\\n\\\n' >"$wl_dir/xscreensaver"
"${as_user[@]}" cp "$wl_dir/xscreensaver" "$wl_dir/home/.xscreensaver"
open_window xscreensaver_off
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window"
! grep -qF "$note" "$log" || fail "$backend: the window spoke of XScreenSaver, whose entry for Corvantis is switched off"
sed 's/^-\t/\t/' "$wl_dir/xscreensaver" >"$wl_dir/xscreensaver-on"
"${as_user[@]}" cp "$wl_dir/xscreensaver-on" "$wl_dir/home/.xscreensaver"
open_window xscreensaver_on
wait_for 20 eval 'grep -qF "$note" "$log"' || { cat "$log" >&2; fail "$backend: the window did not say that XScreenSaver runs Corvantis"; }
screenshot "$shots/xscreensaver.png"
keys Escape
ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window"
"${as_user[@]}" rm "$wl_dir/home/.xscreensaver"
ok "$backend: the window says that XScreenSaver's settings apply where its programs list names Corvantis, and only there"
# "Start the saver after [N] minutes": corvantis-idle beside the window writes its login entry on
# Save, and removes it when the row is turned off; an entry with the saver's options that the
# user leaves alone stays as it was. Minutes typed count without leaving the field, Enter in it
# saves, and it takes no typing while the row is off. On GNOME on Xorg, where the entry cannot
# start the saver, there is no row, and corvantis-idle refuses the line that writes the entry.
if [ -n "$idle_program" ]; then
  idle=$(stage "$idle_program")
  entry="$cfg/autostart/corvantis-idle.desktop"
  minutes_of_entry() { sed -n 's/^Exec=.*corvantis-idle --minutes \([0-9]*\).*/\1/p' "$entry" 2>/dev/null; }
  if [ "$backend" = x11 ]; then
    open_window idle_xorg
    keys alt+a alt+s
    ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "x11: Save did not close the window"; }
    [ ! -e "$entry" ] || { cat "$entry" >&2; fail "x11: GNOME on Xorg has the row that starts the saver at login"; }
    "${as_user[@]}" "$idle" --autostart 5 2>"$wl_dir/idle_xorg.err" && fail "x11: corvantis-idle --autostart was accepted on GNOME on Xorg"
    grep -qx "corvantis-idle: this is GNOME on Xorg, where the saver cannot show (it needs a Wayland session): .*" \
      "$wl_dir/idle_xorg.err" || { cat "$wl_dir/idle_xorg.err" >&2; fail "x11: corvantis-idle did not say why it refused GNOME on Xorg"; }
    [ ! -e "$entry" ] || fail "x11: corvantis-idle wrote its entry on GNOME on Xorg"
    ok "x11: GNOME on Xorg has no row for the start at login, and corvantis-idle --autostart says why it refuses"
  else
    open_window idle_on
    keys alt+a alt+s
    ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "$backend: Save with the saver's start at login did not close the window"; }
    grep -q '^Exec=.*corvantis-idle --minutes 5$' "$entry" || { cat "$entry" >&2; fail "$backend: no login entry for 5 minutes"; }
    open_window idle_off
    keys alt+a alt+s
    ended_with 0 $window_pid 30 || fail "$backend: Save with the start at login turned off did not close the window"
    [ ! -e "$entry" ] || fail "$backend: the login entry stayed when the row was turned off"
    # A Save that the settings file refuses (another program saved it meanwhile) writes no entry.
    open_window idle_refused
    keys alt+a
    sed 's/^Y-offset=.*/Y-offset=66/' "$file" >"$wl_dir/theirs.ini"
    "${as_user[@]}" cp "$wl_dir/theirs.ini" "$file"
    keys alt+s
    wait_for 20 said "$log" "corvantis-settings: Not saved: the settings file $file changed since it was read, by another program or window. Save again to replace its values with these, or Cancel to keep them." ||
      { cat "$log" >&2; fail "$backend: Save with the row on over a changed file did not say so"; }
    [ ! -e "$entry" ] || { cat "$entry" >&2; fail "$backend: a Save that the settings file refused wrote the login entry"; }
    keys Escape
    ended_with 0 $window_pid 30 || fail "$backend: Escape did not close the window"
    # Typed, then Save at once: the typed minutes.
    open_window idle_typed
    keys alt+a Tab ctrl+a text:7 alt+s
    ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "$backend: Save with typed minutes did not close the window"; }
    [ "$(minutes_of_entry)" = 7 ] || { cat "$entry" >&2; fail "$backend: Save in the minutes field did not take the typed minutes"; }
    # Enter in the minutes field saves them (the mnemonic turns the row off and on again).
    open_window idle_enter
    keys alt+a alt+a Tab ctrl+a text:8 Return
    ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "$backend: Enter in the minutes field did not save and close the window"; }
    [ "$(minutes_of_entry)" = 8 ] || { cat "$entry" >&2; fail "$backend: Enter in the minutes field did not save 8"; }
    # Off, the field takes no typing (two Tabs from the last setting reach it only when it is on):
    # turned on again, it still says 8, and nothing changes.
    cp "$entry" "$wl_dir/entry.before"
    open_window idle_off_typed
    keys alt+a alt+t Tab Tab ctrl+a text:9 Tab alt+a alt+s
    ended_with 0 $window_pid 30 || { cat "$log" >&2; fail "$backend: Save did not close the window"; }
    cmp -s "$entry" "$wl_dir/entry.before" || { cat "$entry" >&2; fail "$backend: the minutes field took typing while its row was off"; }
    ok "$backend: minutes typed count at Save, Enter in their field saves, and the field is off with its row"

    "${as_user[@]}" "$idle" --autostart 9 --lock-after 300 --lock-command "loginctl lock-session" ||
      fail "corvantis-idle --autostart failed"
    cp "$entry" "$wl_dir/entry.before"
    open_window idle_kept
    keys alt+s
    ended_with 0 $window_pid 30 || fail "$backend: Save did not close the window"
    cmp -s "$entry" "$wl_dir/entry.before" || { cat "$entry" >&2; fail "$backend: Save changed a login entry the row did not change"; }
    # An entry that GNOME skips (Hidden=true) shows the row off: ticking it makes an entry that
    # GNOME runs, with the minutes and the saver's options it had.
    printf 'Hidden=true\n' | "${as_user[@]}" tee -a "$entry" >/dev/null
    open_window idle_hidden
    keys alt+a alt+s
    ended_with 0 $window_pid 30 || fail "$backend: Save did not close the window"
    grep -qx 'Exec=.*corvantis-idle --minutes 9 --lock-after 300 --lock-command "loginctl lock-session"' "$entry" &&
      ! grep -q '^Hidden' "$entry" || { cat "$entry" >&2; fail "$backend: ticking the row of an entry that GNOME skips did not make it run"; }
    "${as_user[@]}" "$idle" --no-autostart
    ok "$backend: the row writes and removes corvantis-idle's login entry, and leaves one alone that it did not change"
  fi
fi
echo "screenshots: $shots"
