#!/usr/bin/env bash
# hack_install_test.sh BUILD_DIR: cmake --install puts the hack and its settings file where
# Debian's XScreenSaver looks, below the prefix (/usr for it); the settings file describes options
# that the program takes, with the program's defaults.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
build=$1
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null || fail "cmake --install failed"
hack=$work/usr/libexec/xscreensaver/corvantis
xml=$work/usr/share/xscreensaver/config/corvantis.xml
[ -x "$hack" ] || fail "no program at usr/libexec/xscreensaver/corvantis"
[ -f "$xml" ] || fail "no settings file at usr/share/xscreensaver/config/corvantis.xml"
ok "installed usr/libexec/xscreensaver/corvantis and usr/share/xscreensaver/config/corvantis.xml"

# Three command lines as the settings program would build them: every number at its low end, at
# its high end and at its default, each with every switch on.
python3 - "$xml" >"$work/lines" <<'PYTHON' || fail "the settings file does not describe the options"
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver" and root.get("name") == "corvantis", root.attrib
command = [c.get("arg") for c in root.iter("command")]
assert command == ["-root"], command
numbers = list(root.iter("number"))
switches = [b.get("arg-set") for b in root.iter("boolean")]
defaults = {n.get("arg").split()[0]: n.get("default") for n in numbers}
expected = {"-delay": "50000", "-speed": "4", "-x-offset": "50", "-y-offset": "150", "-margin": "250"}
assert defaults == expected, defaults
for end in ("low", "high", "default"):
    line = command + switches
    for n in numbers:
        line += n.get("arg").replace("%", n.get(end)).split()
    print(" ".join(line))
PYTHON

start_display -screen 0 320x240x24
while read -r line; do
  status=0
  # shellcheck disable=SC2086
  "$hack" $line -window-id 0x7ffffff 2>"$work/err" || status=$?
  # The options were all taken when the only fault left is the window.
  [ "$status" = 1 ] && grep -qx 'corvantis: 0x7ffffff is not a window' "$work/err" ||
    fail "corvantis $line: $(cat "$work/err")"
  ok "the program takes: $line"
done <"$work/lines"
