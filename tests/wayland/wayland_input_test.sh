#!/usr/bin/env bash
# wayland_input_test.sh CORVANTIS OUTPUT_PROBE: what ends corvantis --mode saver on headless sway, with
# wayvnc's virtual pointer and keyboard (driven by rfb_input.py), wtype's virtual keyboard and
# sway's own seat commands: the pointer moved up to 4 pixels (horizontal plus vertical) from
# where it entered keeps it; 5 end it, as do a button, the wheel, a key, and the pointer going onto the
# saver's surface on another output; each ends it with status 0. The pointer on the saver shows
# no cursor.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")

start_sway
first=HEADLESS-1
second=$(add_output)
sway_do output "$first" mode 640x480 position 0 0
sway_do output "$second" mode 640x480 position 640 0
start_vnc "$first"
log="$wl_dir/saver.log"

# at X Y: a pattern of the WAYLAND_DEBUG log for the pointer entering or moving to the device
# pixel X,Y of the first output (at scale $scale, surface coordinates are device pixels / scale).
scale=1
at() {
  local x y
  x=$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%.8f", v / s }')
  y=$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%.8f", v / s }')
  echo "wl_pointer[@#][0-9]+\\.(enter\\(.*|motion\\([0-9]+, )${x//./\\.}, ${y//./\\.}\\)"
}

# first_shown: the saver's log shows one of its surfaces entering the first output (by the name
# that wl_output gives it).
first_shown() {
  local id
  id=$(grep -oE "wl_output[@#][0-9]+\.name\(\"$first\"\)" "$log" | head -n 1 | grep -oE '[0-9]+' | head -n 1)
  [ -n "$id" ] && log_has "$log" "wl_surface[@#][0-9]+\.enter\(wl_output[@#]$id\)"
}

# saver: starts the saver with the pointer at 100,100 of the first output and waits until it has
# the keyboard and the pointer is on its surface there; sets pid. The WAYLAND_DEBUG log shows
# what the compositor sent it.
saver() {
  vnc move "${pointer_rest[@]}"
  "${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 log_has "$log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "the saver did not get the keyboard"
  # The keyboard may come to the cover on the second output first: the pointer moves once sway
  # shows the saver's surface on the first (from sway 1.8 on, a surface that comes under the
  # pointer gets it with the next move).
  wait_for 30 first_shown || fail "scale $scale: sway did not show the saver on $first"
  # Where sway put the pointer on the new surface, or the same spot again.
  vnc move 100 100
  wait_for 30 log_has "$log" "$(at 100 100)" ||
    { grep -E 'wl_pointer[@#]' "$log" | tail -5 >&2; fail "scale $scale: the pointer did not come onto the saver at 100,100"; }
}

saver
# The headless output's screenshots hold the cursor wherever one is shown.
"${as_user[@]}" "$probe" frames "$first" 3 60 --blank "$desktop" ||
  fail "the saver's output with the pointer on it is not exactly the core's frames (a cursor?)"
kill "$pid"
ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
ok "the pointer on the saver shows no cursor"

# keeps: moves of up to 4 device pixels, each from where the pointer entered, keep the saver.
keeps() {
  saver
  for point in "104 100" "100 104" "96 100" "100 96" "102 98" "98 102"; do
    vnc move $point
    # Two commits after the motion: the saver went round its loop and did not end.
    wait_for 30 commits_after "$log" "$(at $point)" 2 || fail "scale $scale: no frame after the move to $point"
    kill -0 "$pid" 2>/dev/null || fail "scale $scale: a move of 4 pixels to $point ended the saver"
  done
  kill "$pid"
  ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
}
keeps
ok "moves of up to 4 pixels keep the saver"
sway_do output "$first" scale 2
scale=2
# wayvnc 0.9 maps the pointer by the output's size when it started: a new one for the new scale.
stop_vnc
start_vnc "$first"
keeps
saver
vnc move 103 102
ended_with 0 "$pid" 30 || fail "scale 2: a move of 3 + 2 device pixels did not end the saver with status 0"
sway_do output "$first" scale 1
scale=1
stop_vnc
start_vnc "$first"
ok "at scale 2 the saver counts device pixels: moves of up to 4 keep it, 5 end it"

# The table: what is done to the saver, and how it is said.
cases=(
  "vnc move 105 100|a move of 5 pixels to the right"
  "vnc move 97 102|a move of 3 + 2 pixels"
  "vnc move 100 95|a move of 5 pixels up"
  "vnc click 100 100|a click of wayvnc's pointer where it is"
  "sway_do seat - cursor press button1|a press of the seat's button1 (swaymsg seat - cursor press)"
  "vnc scroll 100 100 down|the wheel of wayvnc's pointer turned down where it is"
  "vnc scroll 100 100 up|the wheel of wayvnc's pointer turned up where it is"
  "vnc key 0x61|the key a of wayvnc's keyboard"
  "vnc key 0xff1b|Escape of wayvnc's keyboard"
  "${as_user[*]} wtype a|the key a of wtype's virtual keyboard"
  "sway_do seat - cursor set 740 100|the pointer put onto the second output (swaymsg seat - cursor set)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r action said <<<"$case"
  saver
  $action
  ended_with 0 "$pid" 30 || fail "$said did not end the saver with status 0 (status $status)"
  ok "$said ends the saver with status 0"
done
