# Sourced by the tests of the corvantis program. start_display starts a private Xvfb and points
# DISPLAY at it; every process recorded with started stops by its pid when the test ends.
# Waits are polls with a bound, never a fixed sleep.
set -u
started_pids=()
started() { started_pids+=("$1"); }
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap stop_started EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

# start_display [Xvfb options]: a 24-bit Xvfb on a free display number with a black root window;
# its pid goes to CORVANTIS_X_PID (as in wine-session.sh), for scripts that measure it.
start_display() {
  local numberfile
  numberfile=$(mktemp)
  # -noreset: an X server resets when its last client leaves, and a client that connects meanwhile
  # is refused ("cannot open the display"); between two programs of a test there often is none.
  Xvfb -displayfd 3 -nolisten tcp -noreset -br "$@" 3>"$numberfile" >/dev/null 2>&1 &
  started $!
  export CORVANTIS_X_PID=$!
  for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
  [ -s "$numberfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$numberfile")"
  rm -f "$numberfile"
}

# wait_gone PID SECONDS: true once the process has ended (a child of this shell still counts
# until it is waited for, so use ended_with for those).
wait_gone() {
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# ended_with STATUS PID SECONDS: true when the child PID of this shell ends within SECONDS with
# exit status STATUS. Its status is left in $status.
ended_with() {
  status=124
  for _ in $(seq $(($3 * 10))); do
    if kill -0 "$2" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$2/stat" 2>/dev/null)" != Z ]; then
      sleep 0.1
      continue
    fi
    status=0
    wait "$2" || status=$?
    break
  done
  [ "$status" = "$1" ]
}
