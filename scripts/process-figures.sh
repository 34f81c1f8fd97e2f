# Sourced by the measuring scripts (measure-saver.sh, measure-hack.sh, soak.sh): how they find the
# processes they measure and read the processor time those take. Expects $top (the repository).

# cpu_ns PID...: the processor time of the processes' threads, added up, in ns: the scheduler's own
# account, exact where user and system clock ticks are only samples. A process that has ended
# counts 0.
cpu_ns() {
  local pid task sum=0
  for pid in "$@"; do
    for task in /proc/"$pid"/task/*/schedstat; do
      [ -r "$task" ] && sum=$((sum + $(cut -d' ' -f1 "$task" 2>/dev/null || echo 0)))
    done
  done
  echo $sum
}

# core_share NS SECONDS: NS of processor time over SECONDS, as a percentage of one core ("1.23").
core_share() { awk -v d="$1" -v t="$2" 'BEGIN { printf "%.2f", 100 * d / 1e9 / t }'; }

# shares_over SECONDS PID...: after 3 s to settle, each process's share of one core over the next
# SECONDS, in the order given ("1.23 0.45").
shares_over() {
  local seconds=$1 pid before=() shares=() i=0
  shift
  sleep 3
  for pid in "$@"; do before+=("$(cpu_ns "$pid")"); done
  sleep "$seconds"
  for pid in "$@"; do
    shares+=("$(core_share $(($(cpu_ns "$pid") - before[i])) "$seconds")")
    i=$((i + 1))
  done
  echo "${shares[*]}"
}

# nt_wineservers: the wineserver of this session's NT prefix (other sessions may run their own).
nt_wineservers() {
  local pid
  for pid in $(pgrep wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$CORVANTIS_WINE_ROOT/nt" && echo "$pid"
  done
  return 0
}

# start_wine_saver PROGRAM ARGS...: starts the Windows program PROGRAM with ARGS in this session's NT
# prefix. Sets saver_launcher (the script that starts it) and saver_pid (the Windows process itself:
# wine-exec.sh writes the loader's pid, and Wine names the process after the program once it has
# loaded it). Anything else is an error, never a 0 figure: false, with a message, when no such
# process shows within 60 s.
start_wine_saver() {
  local pidfile name p=""
  pidfile=$(mktemp)
  name=$(basename "$1")
  CORVANTIS_PID_FILE=$pidfile "$top/scripts/wine-exec.sh" nt "$@" &
  saver_launcher=$! saver_pid=""
  for _ in $(seq 600); do
    p=$(cat "$pidfile" 2>/dev/null || true)
    if [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2>/dev/null)" = "$name" ]; then
      saver_pid=$p
      break
    fi
    sleep 0.1
  done
  rm -f "$pidfile"
  [ -n "$saver_pid" ] && return 0
  echo "$(basename "$0"): no process runs $name (pid file: '$p')" >&2
  kill "$saver_launcher" 2>/dev/null
  return 1
}
