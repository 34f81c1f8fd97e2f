#!/usr/bin/env bash
# kwin_lock_test.sh CORVANTIS KWIN_KEYS: corvantis --mode saver on KWin 5.27 (virtual backend),
# with a fullscreen window behind it (weston-terminal, recording every key it gets) and KWin's own lock
# screen, unlocked by the password typed into its greeter:
# - the plain saver, and KWin's lock asked for through org.freedesktop.ScreenSaver: the saver stays
#   under the lock, and after the unlock the first key ends it and reaches no window behind it;
# - the saver with --lock-after 1 --lock-command "loginctl lock-session", the line for KDE, where a
#   stand-in loginctl (no logind here) asks KWin for the lock over D-Bus and returns at once, as
#   the real one returns once logind has passed the request on: the same as the plain saver.
# Every case runs to its end; the test fails after the last if any failed.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wl_session.sh"
. "$here/kwin_session.sh"
hack=$(stage "$1")
use_password
start_kwin "${2:-}"

# The stand-in loginctl, first on the saver's PATH: dbus-send without --print-reply sends Lock
# (a method call, not dbus-send's default signal) and ends without waiting for KWin's answer.
mkdir -m 755 "$wl_dir/logind"
cat >"$wl_dir/logind/loginctl" <<'EOF'
#!/bin/sh
[ "$1" = lock-session ] || exit 1
exec dbus-send --session --type=method_call --dest=org.freedesktop.ScreenSaver /ScreenSaver org.freedesktop.ScreenSaver.Lock
EOF
chmod 755 "$wl_dir/logind/loginctl"

# The window behind: weston-terminal, fullscreen, its shell a script that makes the terminal raw,
# so that cat writes every key to the file at once (foot 1.13 dies of SIGFPE on KWin's virtual
# output, which reports a physical size of -1 x -1 mm).
typed="$wl_dir/home/typed"
recorder="$wl_dir/bin/recorder"
printf '#!/bin/sh\nstty -icanon -echo\nexec cat >"$HOME/typed"\n' >"$recorder"
chmod 755 "$recorder"
"${as_user[@]}" weston-terminal --fullscreen --shell="$recorder" >"$wl_dir/terminal.log" 2>&1 &
started $!
recorded() { cat "$typed" 2>/dev/null; }
got() { [ "$(recorded)" = "$1" ]; }
wait_for 30 test -e "$typed" || { cat "$wl_dir/terminal.log" >&2; fail "weston-terminal did not start its recorder"; }
keys --text x
wait_for 30 got x || fail "the window behind did not get a key before any saver (it has: '$(recorded)')"

log="$wl_dir/saver.log"
# The table: the saver's options, who asks KWin for the lock (the test, or the saver's lock
# command), and when the saver ends: with the first key after the unlock, or once locked.
cases=(
  "plain saver, KWin's lock through D-Bus|test|key|"
  "--lock-after 1 --lock-command 'loginctl lock-session'|saver|key|--lock-after 1 --lock-command loginctl\ lock-session"
)
failures=0
for case in "${cases[@]}"; do
  IFS='|' read -r name locker ends options <<<"$case"
  problem() { echo "FAIL: $name: $*" >&2; failures=$((failures + 1)); }
  before=$(recorded)
  field_focus_before=$(greeter_lines "$field_focus")
  eval "options=($options)"
  "${as_user[@]}" PATH="$wl_dir/logind:/usr/bin:/bin" WAYLAND_DEBUG=1 "$hack" --mode saver "${options[@]}" 2>"$log" &
  pid=$!
  started $pid
  wait_for 30 log_has "$log" 'wl_keyboard[@#][0-9]+\.enter\(' || fail "$name: the saver did not get the keyboard"
  if [ "$locker" = test ]; then
    screensaver Lock >/dev/null || fail "$name: Lock on org.freedesktop.ScreenSaver failed"
  fi
  wait_for 30 kwin_locked || { grep -v '^\[' "$log" >&2; fail "$name: KWin did not lock"; }
  wait_for 30 more_lines "$field_focus" "$field_focus_before" ||
    fail "$name: the greeter's password field never took the keyboard"
  if [ "$ends" = locked ]; then
    if ended_with 0 "$pid" 30; then
      ok "$name: the saver ended with status 0 once KWin's lock held"
    else
      problem "the saver did not end with status 0 once KWin's lock held (status $status)"
    fi
  fi
  kwin_unlock
  unlocked_at=$(wc -l <"$log")
  if [ "$ends" = key ]; then
    keys 30  # a
    if ended_with 0 "$pid" 10; then
      ok "$name: a key after the unlock ended the saver with status 0"
    elif ! kill -0 "$pid" 2>/dev/null; then
      problem "the saver ended with status $status after the unlock and a key"
    else
      problem "the saver still runs after the unlock and a key"
    fi
  fi
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    ended_with 143 "$pid" 10 || fail "$name: the saver did not end on SIGTERM"
  fi
  # What the saver saw after the unlock, for the log of the run.
  tail -n +"$((unlocked_at + 1))" "$log" | grep -E 'wl_keyboard[@#][0-9]+\.(enter|leave|key)\(' | head -n 4 | sed "s/^/  saver after the unlock: /"
  # A last key goes to the window, now that no saver is left: everything it got since the saver
  # started comes before it.
  keys --text z
  wait_for 30 eval '[ "$(recorded | tail -c 1)" = z ]' ||
    fail "$name: the window behind gets no key once the saver has gone (it has: '$(recorded)')"
  if got "${before}z"; then
    ok "$name: the window behind got no key from the lock, the unlock or the key after it"
  else
    now=$(recorded)
    problem "the window behind got '${now:${#before}:-1}' while the saver ran, the lock held and after the unlock"
  fi
done
[ "$failures" = 0 ] || exit 1
