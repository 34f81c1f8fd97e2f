#!/usr/bin/env bash
# wayland_errors_test.sh CORVANTIS: corvantis on Wayland where it cannot do what is asked ends
# with one line on stderr, starting "corvantis: ", and status 1: no compositor at
# WAYLAND_DISPLAY, a compositor without the layer shell (weston) for the background (the saver shows
# there in fullscreen windows), an output name that no output has, and the compositor going away while the saver
# runs (at once, not spinning). On weston the window still opens.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
hack=$(stage "$1")
err="$wl_dir/stderr"

# one_line_error SAID: stderr holds exactly one line, which starts "corvantis: ", besides the
# lines of WAYLAND_DEBUG (which start with a time in brackets).
one_line_error() {
  grep -v '^\[ *[0-9]' "$err" >"$err.own"
  [ "$(wc -l <"$err.own")" = 1 ] && grep -q '^corvantis: ' "$err.own" ||
    { cat -A "$err.own" >&2; fail "$1: stderr is not one line starting \"corvantis: \""; }
}

# refused SAID COMMAND...: the command (as the user) ends with status 1 and one line.
refused() {
  local said=$1; shift
  "${as_user[@]}" "$@" 2>"$err" >/dev/null &
  local pid=$!
  started $pid
  ended_with 1 "$pid" 30 || fail "$said: status $status, not 1"
  one_line_error "$said"
  ok "$said: one line, status 1 ($(cat "$err.own"))"
}

new_runtime_dir
for mode in saver background; do
  refused "--mode $mode with no compositor at WAYLAND_DISPLAY" \
    WAYLAND_DISPLAY=nothing-here "$hack" --mode "$mode"
  grep -q 'WAYLAND_DISPLAY "nothing-here"' "$err.own" || fail "--mode $mode: the error does not name the display it tried"
  refused "--mode $mode with no WAYLAND_DISPLAY and no compositor at its default" "$hack" --mode "$mode"
done
refused "the window with no compositor at WAYLAND_DISPLAY and no X display" \
  WAYLAND_DISPLAY=nothing-here "$hack"
grep -q WAYLAND_DISPLAY "$err.own" || fail "the window's error does not say that no compositor answered"

start_weston
refused "--mode background on weston, which has no layer shell" "$hack" --mode background
"${as_user[@]}" WAYLAND_DEBUG=1 "$hack" 2>"$err" &
pid=$!
started $pid
wait_for 30 log_has "$err" 'wl_callback[@#][0-9]+\.done\(' || fail "the window on weston had no frame shown"
kill -0 "$pid" || fail "the window on weston ended"
kill "$pid"
ended_with 143 "$pid" 20 || fail "it did not end on SIGTERM"
ok "on weston the window opens and its frames are shown"

start_sway
for mode in saver background; do
  refused "--mode $mode --output NOPE, no output of that name" "$hack" --mode "$mode" --output NOPE
done

"${as_user[@]}" WAYLAND_DEBUG=1 "$hack" --mode saver 2>"$err" &
pid=$!
started $pid
wait_for 30 log_has "$err" 'wl_callback[@#][0-9]+\.done\(' || fail "the saver had no frame shown"
kill "$sway_pid"
ended_with 1 "$pid" 30 || fail "the saver did not end with status 1 when sway went away (status $status)"
one_line_error "sway gone"
ok "sway going away ends the saver with one line and status 1 ($(cat "$err.own"))"
