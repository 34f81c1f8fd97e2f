#!/usr/bin/env bash
# wayland_saver_test.sh CORVANTIS OUTPUT_PROBE: corvantis --mode saver on headless sway covers
# every output: the animation, exactly the core's frames, on the first output and black on the
# other; on the output that --output names; on every output with --every-output; and at the
# physical size of an output at scale 2. When it ends, the desktop shows again.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1") probe=$(stage "$2")
settings=(-speed 7 -x-offset 20 -margin 120)

start_sway
first=HEADLESS-1
second=$(add_output)
sway_do output "$first" mode 640x480 position 0 0
sway_do output "$second" mode 800x600 position 640 0

# frames OUTPUT [probe options]: the output shows frames of the animation with the settings.
frames() { "${as_user[@]}" "$probe" frames "$1" 3 60 --blank "$desktop" "${@:2}" "${settings[@]}"; }
black() { "${as_user[@]}" "$probe" plain "$1" 000000 5 60 "${@:2}"; }

# saver OPTION...: the saver with the settings and these options; sets pid. Its WAYLAND_DEBUG log
# goes to $log.
log="$wl_dir/saver.log"
saver() {
  "${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver -delay 20000 "${settings[@]}" "$@" 2>"$log" &
  pid=$!
  started $pid
}

# The table: options; the outputs that show the animation; the outputs that stay black.
cases=(
  "|$first|$second"
  "--output $second|$second|$first"
  "--every-output|$first $second|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r options animated covered <<<"$case"
  # shellcheck disable=SC2086 # the options are words
  saver $options
  for output in $animated; do
    frames "$output" || fail "saver $options: $output shows no frames of the animation"
  done
  for output in $covered; do
    black "$output" || fail "saver $options: $output is not all black"
  done
  kill "$pid"
  ended_with 143 "$pid" 20 || fail "saver $options: it did not end on SIGTERM"
  for output in $animated $covered; do
    "${as_user[@]}" "$probe" plain "$output" "$desktop" 1 30 || fail "saver $options: it left $output covered"
  done
  ok "saver ${options:-(defaults)}: the animation on ${animated// /, }${covered:+, black on $covered}; gone when it ends"
done

sway_do output "$first" scale 2
saver
frames "$first" --scale 2 || fail "scale 2: $first shows no frames at 640x480"
black "$second" || fail "scale 2: $second is not all black"
kill "$pid"
ended_with 143 "$pid" 20 || fail "scale 2: it did not end on SIGTERM"
ok "saver on an output at scale 2: frames at its physical size, 640x480 (320x240 logical)"

# Outputs that change while it runs.
sway_do output "$first" scale 1
saver
frames "$first" || fail "outputs: $first shows no frames"
third=$(add_output)
sway_do output "$third" mode 320x240 position 1440 0
black "$third" || fail "outputs: the output $third that came while it ran is not all black"
ok "an output that comes while the saver runs gets a black cover"
sway_do output "$first" scale 2
# Until the program's first frame at the new scale, sway shows the last one at the old scale,
# magnified; the frame callback after the new scale was set says that sway has shown the new. Where
# sway offers fractional scaling (1.8 on), the new scale comes as a preferred scale of 2 (240/120)
# and the buffers keep scale 1 under a viewport.
wait_for 30 follows "$log" 'set_buffer_scale\(2\)|preferred_scale\(240\)' 'wl_callback[@#][0-9]+\.done\(' ||
  fail "outputs: no frame at scale 2 was shown"
frames "$first" --scale 2 || fail "outputs: $first shows no frames at 640x480 after its scale became 2"
black "$second" || fail "outputs: $second is not all black after the scale of $first changed"
kill -0 "$pid" || fail "outputs: the saver ended"
ok "a scale that changes while it runs gives frames at the output's physical size"
