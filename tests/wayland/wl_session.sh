# Sourced by the tests of the Wayland front end. start_sway starts Debian's sway on its headless
# backend with the pixman renderer and no input devices; sway refuses to run as root, so as root
# (CI) the compositor and every client run as the unprivileged user nobody, otherwise as the
# user running the test. Each session has a folder of its own that the user can read (the
# binaries under test are copied there: the checkout may live in a folder only its owner may
# enter) and an XDG_RUNTIME_DIR of mode 0700. Every process recorded with started stops by its pid
# when the test ends, and the folder goes. Waits are polls with a bound, never a fixed sleep.
wl_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$wl_here/../x11/x_session.sh"  # started, stop_started, fail, ok, wait_gone, ended_with

wl_dir=$(mktemp -d /tmp/corvantis-wayland.XXXXXX)
chmod 755 "$wl_dir"
# Clients stop before the compositors they are connected to: the last one started first.
end_session() {
  local i pid
  for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
    pid=${started_pids[i]}
    kill "$pid" 2>/dev/null || continue
    wait_for 5 stopped "$pid" || true
  done
  stop_started
  [ -z "${nobody_shadow:-}" ] || usermod -p "$nobody_shadow" nobody
  rm -rf "$wl_dir"
}
# stopped PID: the process has ended (a child of this shell that has not been waited for yet is a
# zombie then).
stopped() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}
trap end_session EXIT

if [ "$(id -u)" = 0 ]; then
  wl_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  wl_owner="$(id -u nobody):$(id -g nobody)"
else
  wl_user=()
  wl_owner=
fi
mkdir -m 755 "$wl_dir/bin"
mkdir -m 700 "$wl_dir/home"
[ -z "$wl_owner" ] || chown "$wl_owner" "$wl_dir/home"
wl_sessions=0
desktop=3f3f3f  # sway's colour of an output where nothing is shown

# stage FILE: a copy of FILE in the session's folder, for the user; prints the copy's path.
stage() {
  install -m 755 "$1" "$wl_dir/bin/" || fail "cannot copy $1"
  echo "$wl_dir/bin/$(basename "$1")"
}

# as_user: the command that runs what follows as the session's user in the session's environment
# (an array; more NAME=VALUE words may come before the program): "${as_user[@]}" grim ...
# A command started with & in front of it keeps its pid, since setpriv and env exec the program.
set_user_environment() {
  as_user=("${wl_user[@]}" env -i HOME="$wl_dir/home" PATH=/usr/bin:/bin LANG=C.UTF-8
           XDG_RUNTIME_DIR="$wl_run" "$@")
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, polled every 0.1 s.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The compositor's Wayland socket in the runtime folder (not its lock file), once it is there.
find_wayland_socket() {
  local socket
  for socket in "$wl_run"/wayland-*; do
    [ -S "$socket" ] && { basename "$socket"; return 0; }
  done
  return 1
}

# new_runtime_dir: a fresh XDG_RUNTIME_DIR (mode 0700) of the user, in wl_run; as_user uses it.
new_runtime_dir() {
  wl_sessions=$((wl_sessions + 1))
  wl_run="$wl_dir/run$wl_sessions"
  mkdir -m 700 "$wl_run"
  [ -z "$wl_owner" ] || chown "$wl_owner" "$wl_run"
  set_user_environment
}

# start_sway [CONFIG LINE...]: sway headless with one output, HEADLESS-1, at 1280x720, and these
# lines of configuration after the session's own: no borders, no XWayland, and no wallpaper
# program: an output where no client shows anything is sway's own grey, $desktop, so black is
# always a picture of the program (and swaybg's surface would lie above a background client's,
# both on the background layer). Sets sway_pid, WAYLAND_DISPLAY and SWAYSOCK in as_user. A second
# call starts another sway in a runtime folder of its own.
# sway 1.7 shows its grey where no client shows anything, and starts no swaybg unless told; from 1.8
# on an output is black there, so swaybg paints the same grey (on the background layer, below any
# client's surface made after it, the background client's among them).
# From 1.8 on, sway's headless backend also draws the cursor into the output, where screenshots see
# it: there sway takes its cursors from a theme whose cursors have no pixel.
# sway 1.7 also gives the pointer to a surface that comes under it, 1.8 on with the pointer's next
# move: a test that wants the saver's pointer to enter at 100,100 leaves it at pointer_rest before
# the saver starts, then moves it there.
case "$(sway --version 2>/dev/null)" in
  *" 1.7"*) sway_background=("swaybg_command -") sway_cursors=() pointer_rest=(100 100) ;;
  *)
    pointer_rest=(0 0)
    sway_background=("output * bg #$desktop solid_color" "seat * xcursor_theme empty 24")
    python3 "$wl_here/empty_cursor.py" "$wl_dir/icons" && chmod -R a+rX "$wl_dir/icons"
    sway_cursors=(XCURSOR_PATH="$wl_dir/icons" XCURSOR_THEME=empty)
    ;;
esac
start_sway() {
  new_runtime_dir
  local config="$wl_dir/sway$wl_sessions.conf"
  printf '%s\n' "default_border none" \
    "default_floating_border none" "xwayland disable" "${sway_background[@]}" "$@" >"$config"
  chmod 644 "$config"
  "${as_user[@]}" "${sway_cursors[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$config" >"$wl_dir/sway$wl_sessions.log" 2>&1 &
  sway_pid=$!
  started $sway_pid
  local socket=
  wait_for 30 find_wayland_socket >/dev/null ||
    { cat "$wl_dir/sway$wl_sessions.log" >&2; fail "sway made no Wayland socket"; }
  socket=$(find_wayland_socket)
  wait_for 30 find_ipc_socket >/dev/null || fail "sway made no IPC socket"
  set_user_environment WAYLAND_DISPLAY="$socket" SWAYSOCK="$(find_ipc_socket)"
  wait_for 30 sway_answers || fail "swaymsg gets no answer from sway"
  set_locker_environment
}

# start_nested_sway COUNT: sway on its wayland backend, each of its COUNT outputs (WL-1, ...) a
# window of 640x480 on an outer headless sway, where outputs can go: the headless backend of
# wlroots 0.15 can neither disable nor unplug an output, but an output of the wayland backend goes
# when the outer sway closes its window (unplug_output), and create_output adds one. wayvnc runs
# on the outer sway (vnc): its keyboard and pointer reach the inner sway through the outer's
# focused window, whichever of its outputs come and go. as_user and sway_pid are then the inner
# sway's; outer_user and outer_pid the outer's.
start_nested_sway() {
  start_sway 'for_window [title="^wlroots - "] floating enable, resize set 640 480'
  start_vnc HEADLESS-1
  outer_user=("${as_user[@]}") outer_pid=$sway_pid
  local outer_socket
  outer_socket="$wl_run/$(find_wayland_socket)"
  new_runtime_dir
  local config="$wl_dir/sway$wl_sessions.conf"
  printf '%s\n' "default_border none" "default_floating_border none" "xwayland disable" "${sway_background[@]}" >"$config"
  chmod 644 "$config"
  # wlroots 0.18 started with two outputs of its wayland backend may draw into the second before
  # the outer sway configured it, and the outer sway closes the connection: one output first, the
  # others added once it runs.
  "${as_user[@]}" "${sway_cursors[@]}" WAYLAND_DISPLAY="$outer_socket" WLR_BACKENDS=wayland WLR_WL_OUTPUTS=1 \
    WLR_RENDERER=pixman sway -c "$config" >"$wl_dir/sway$wl_sessions.log" 2>&1 &
  sway_pid=$!
  started $sway_pid
  wait_for 30 find_wayland_socket >/dev/null ||
    { cat "$wl_dir/sway$wl_sessions.log" >&2; fail "the nested sway made no Wayland socket"; }
  local socket
  socket=$(find_wayland_socket)
  wait_for 30 find_ipc_socket >/dev/null || fail "the nested sway made no IPC socket"
  set_user_environment WAYLAND_DISPLAY="$socket" SWAYSOCK="$(find_ipc_socket)"
  wait_for 30 sway_answers || fail "swaymsg gets no answer from the nested sway"
  local i
  for ((i = 1; i < $1; i++)); do sway_do create_output; done
  wait_for 30 outputs_are "$1" || fail "the nested sway has not $1 outputs: $(output_names)"
  wait_for 30 seat_has 3 || fail "the nested sway's seat has no pointer and keyboard"
  set_locker_environment
}

# unplug_output NAME: the outer sway closes the window that is the nested sway's output NAME;
# true once the nested sway no longer lists it.
unplug_output() {
  "${outer_user[@]}" swaymsg "[title=\"^wlroots - $1\$\"] kill" >/dev/null || fail "the outer sway could not close $1"
  wait_for 30 output_gone "$1"
}
output_gone() { ! output_names | grep -qxF "$1"; }
outputs_are() { [ "$(output_names | grep -c .)" = "$1" ]; }

find_ipc_socket() {
  local socket
  for socket in "$wl_run"/sway-ipc.*."$sway_pid".sock; do
    [ -S "$socket" ] && { echo "$socket"; return 0; }
  done
  return 1
}

# start_weston: Debian's weston on its headless backend, a compositor without the layer shell,
# with its desktop shell; sets weston_pid, and WAYLAND_DISPLAY in as_user.
start_weston() {
  new_runtime_dir
  "${as_user[@]}" weston --backend=headless-backend.so --socket=weston --idle-time=0 \
    >"$wl_dir/weston$wl_sessions.log" 2>&1 &
  weston_pid=$!
  started $weston_pid
  wait_for 30 test -S "$wl_run/weston" || { cat "$wl_dir/weston$wl_sessions.log" >&2; fail "weston made no socket"; }
  set_user_environment WAYLAND_DISPLAY=weston
}

sway_answers() { "${as_user[@]}" swaymsg -t get_version >/dev/null 2>&1; }

# sway_do COMMAND...: a sway command that must succeed.
sway_do() {
  "${as_user[@]}" swaymsg "$@" >/dev/null || fail "swaymsg $* failed"
}

# output_names: sway's outputs, one a line, in sway's order.
output_names() {
  "${as_user[@]}" swaymsg -r -t get_outputs |
    python3 -c 'import json, sys; print("\n".join(o["name"] for o in json.load(sys.stdin)))'
}

# add_output: a new headless output (HEADLESS-2, ...); prints its name.
add_output() {
  local before
  before=$(output_names)
  sway_do create_output
  output_names | grep -vxF "$before"
}

# seat_has CAPABILITIES: true when seat0 announces these capabilities (1 pointer, 2 keyboard).
seat_has() {
  "${as_user[@]}" swaymsg -r -t get_seats |
    python3 -c 'import json, sys
wanted = int(sys.argv[1])
sys.exit(not any(seat["capabilities"] & wanted == wanted for seat in json.load(sys.stdin)))' "$1"
}

# start_vnc OUTPUT: wayvnc on a UNIX socket in the runtime folder, showing OUTPUT; it brings a
# virtual pointer and a virtual keyboard to the seat. Sets vnc_socket.
start_vnc() {
  vnc_socket="$wl_run/vnc.sock" vnc_commands="$wl_run/vnc.commands" vnc_answers="$wl_run/vnc.answers"
  rm -f "$vnc_socket" "$vnc_commands" "$vnc_answers"  # a wayvnc before on this compositor
  "${as_user[@]}" wayvnc -o "$1" -u "$vnc_socket" >"$wl_dir/wayvnc.log" 2>&1 &
  vnc_server=$!
  started $vnc_server
  wait_for 30 test -S "$vnc_socket" || { cat "$wl_dir/wayvnc.log" >&2; fail "wayvnc made no socket"; }
  # One client for the whole test: wayvnc 0.9 brings devices of its own for each client.
  mkfifo -m 600 "$vnc_commands" "$vnc_answers"
  [ -z "$wl_owner" ] || chown "$wl_owner" "$vnc_commands" "$vnc_answers"
  "${as_user[@]}" python3 "$wl_rfb" "$vnc_socket" hold "$vnc_commands" "$vnc_answers" >>"$wl_dir/wayvnc.log" 2>&1 &
  vnc_holder=$!
  started $vnc_holder
  wait_for 30 seat_has 3 || fail "the seat has no pointer and keyboard with wayvnc"
}

# stop_vnc: wayvnc ends, and its devices have left the seat (a wayvnc started after it would
# otherwise find the seat with a pointer and keyboard while its own are still to come).
stop_vnc() {
  kill "$vnc_server"
  wait_for 10 stopped "$vnc_server" || fail "wayvnc did not end"
  wait_for 10 eval '! seat_has 1' || fail "wayvnc's pointer stayed on the seat after it ended"
}

# vnc EVENT...: pointer and key events through wayvnc's one client (rfb_input.py); returns once
# wayvnc has taken them.
vnc() {
  local answer=
  stopped "$vnc_holder" && { cat "$wl_dir/wayvnc.log" >&2; fail "rfb_input ended before: vnc $*"; }
  echo "$*" >"$vnc_commands"
  read -r -t 30 answer <"$vnc_answers" || true
  [ "$answer" = done ] || { cat "$wl_dir/wayvnc.log" >&2; fail "rfb_input did not take: vnc $*"; }
}
wl_rfb=$(stage "$wl_here/rfb_input.py")
screen_watch=$(stage "$wl_here/screen_watch.py")

# sway_alive: sway still runs (a child of this shell that ended is a zombie until waited for).
sway_alive() { ! stopped "$sway_pid"; }

# log_has FILE PATTERN: true when a line of FILE matches the extended regular expression.
log_has() { grep -qE "$2" "$1" 2>/dev/null; }

# follows FILE FIRST THEN: true when a line matching THEN follows the first one matching FIRST
# (extended regular expressions).
follows() {
  first=$2 then=$3 awk 'seen && $0 ~ ENVIRON["then"] { found = 1; exit }
    !seen && $0 ~ ENVIRON["first"] { seen = 1 } END { exit !found }' "$1" 2>/dev/null
}

# commits_after FILE PATTERN COUNT: true when at least COUNT wl_surface commits follow the first
# line matching PATTERN in the WAYLAND_DEBUG log FILE: the program went round its loop since.
commits_after() {
  pattern=$2 count=$3 awk 'seen && /wl_surface[@#][0-9]+\.commit\(/ { n++ }
    !seen && $0 ~ ENVIRON["pattern"] { seen = 1 } END { exit !(seen && n >= ENVIRON["count"]) }' "$1" 2>/dev/null
}

# window_rect APP_ID: the rectangle of the window of that app_id in layout pixels, as X,Y,WxH,
# once sway has one.
window_rect() {
  "${as_user[@]}" swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("app_id") == sys.argv[1] and node["rect"]["width"] > 0:
        r = node["rect"]
        print("%d,%d,%dx%d" % (r["x"], r["y"], r["width"], r["height"]))
        sys.exit(0)
sys.exit(1)' "$1"
}

# commits FILE: the wl_surface commits in a WAYLAND_DEBUG log.
commits() { grep -cE 'wl_surface[@#][0-9]+\.commit\(' "$1"; }

# paced FILE: true when, in the WAYLAND_DEBUG log FILE, no surface asks for a frame callback
# while its last one has not come (every wl_surface.frame after the first follows the done of the
# one before), and at least 10 came.
paced() {
  python3 - "$1" <<'PY'
import re, sys
waiting = {}  # surface -> callback asked for and not yet done
done = 0
for line in open(sys.argv[1], errors="replace"):
    asked = re.search(r"-> (wl_surface[@#]\d+)\.frame\(new id wl_callback[@#](\d+)\)", line)
    if asked:
        surface, callback = asked.groups()
        if surface in waiting:
            sys.exit("%s asked for a frame before callback %s came: %s" % (surface, waiting[surface], line.strip()))
        waiting[surface] = callback
        continue
    came = re.search(r"\] (?:\{[^}]*\} +)?wl_callback[@#](\d+)\.done\(", line)
    if came:
        for surface, callback in list(waiting.items()):
            if callback == came.group(1):
                del waiting[surface]
                done += 1
sys.exit(0 if done >= 10 else "only %d frame callbacks came" % done)
PY
}

# session_pids NAME: the pids of the processes named NAME in this session (with its
# XDG_RUNTIME_DIR): other sessions may run the same programs at the same time.
session_pids() {
  local pid
  for pid in $(pgrep -x "$1"); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "XDG_RUNTIME_DIR=$wl_run" && echo "$pid"
  done
  return 0
}
none_running() { [ -z "$(session_pids "$1")" ]; }

# use_password: swaylock authenticates the session's user through PAM (pam_unix), so the user
# needs a password, $password. As root, nobody gets it for the test (its former entry comes back
# at the end; tests that do this share the ctest resource lock nobody_password). pam_unix running
# as nobody cannot read /etc/shadow and here refused every password without asking its helper
# unix_chkpwd, so swaylock (and a saver that starts it) runs with the supplementary group shadow:
# "${as_locker[@]}" after start_sway. As any other user the test cannot set a password: it is
# skipped (status 77).
password=corvantislock
use_password() {
  if [ "$(id -u)" != 0 ]; then
    echo "skip: as $(id -un) the test cannot give the user a password for swaylock"
    exit 77
  fi
  nobody_shadow=$(getent shadow nobody | cut -d: -f2)
  echo "nobody:$password" | chpasswd || fail "chpasswd could not set nobody's password"
}
# as_locker: as_user, with the group shadow in place of no supplementary groups.
set_locker_environment() {
  local word
  as_locker=()
  for word in "${as_user[@]}"; do
    [ "$word" = --clear-groups ] && word=--groups=$(getent group shadow | cut -d: -f3)
    as_locker+=("$word")
  done
}

# For the tests of sway's survival (outputs that change under the saver, then a lock).
# sway_survived ROUND WHAT: fails the test when sway has ended or its log tells of heap corruption
# or a signal.
sway_survived() {
  local log="$wl_dir/sway$wl_sessions.log"
  if ! sway_alive || log_has "$log" 'corrupt|double free|free\(\)|malloc|Abort|SIG[A-Z]+'; then
    tail -n 20 "$log" >&2
    fail "round $1: sway did not survive $2"
  fi
}
# start_logged_saver CORVANTIS NAME: a saver with its WAYLAND_DEBUG log in $wl_dir/NAME.log; sets
# pid.
start_logged_saver() {
  "${as_user[@]}" WAYLAND_DEBUG=1 "$1" --mode saver 2>"$wl_dir/$2.log" &
  pid=$!
  started $pid
}
# lock_with_saver_under CORVANTIS ROUND: swaylock -f, a saver started under the lock, the unlock
# by the password typed at once and a key that ends that saver; sway survives it all.
lock_with_saver_under() {
  local round=$2
  "${as_locker[@]}" swaylock -f -c 00ff00 >"$wl_dir/swaylock.log" 2>&1 || fail "round $round: swaylock -f failed"
  start_logged_saver "$1" under
  wait_for 30 log_has "$wl_dir/under.log" 'zwlr_layer_surface_v1[@#][0-9]+\.configure\(' ||
    fail "round $round: the saver under the lock got no configure"
  vnc type "$password" key 0xff0d
  wait_for 30 none_running swaylock || fail "round $round: the password did not unlock swaylock"
  vnc key 0x61
  ended_with 0 "$pid" 30 || fail "round $round: a key did not end the saver started under the lock"
  sway_survived "$round" "the lock, the saver under it and the unlock"
}
