#!/usr/bin/env bash
# hack_command_line_test.sh CORVANTIS: bad input ends the program with one line on stderr and exit
# status 1, never a crash; the headless mode writes the frames it is asked for.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_session.sh"
hack=$1
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

# expect_refusal WHAT ARGS...: status 1, nothing on stdout, exactly one line on stderr.
expect_refusal() {
  local what=$1 status=0; shift
  "$hack" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1 ($(cat "$work/err"))"
  [ ! -s "$work/out" ] || fail "$what: wrote to stdout"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
  grep -q '^corvantis: ' "$work/err" || fail "$what: $(cat "$work/err")"
  ok "$what: $(cat "$work/err")"
}

expect_refusal "unknown option" -bogus
expect_refusal "non-numeric speed" -speed fast
expect_refusal "non-numeric margin" -margin wide
expect_refusal "negative delay" -delay -5
expect_refusal "zero size" --png "$work/png" --frames 2 --size 0x480
expect_refusal "huge size" --png "$work/png" --frames 2 --size 100000x100000
expect_refusal "folder that is a file" --png "$here/x_session.sh" --frames 1 --size 8x8
(unset DISPLAY; expect_refusal "no display" -root) || exit 1

start_display -screen 0 320x240x24
expect_refusal "window id that is no window" -window-id 0x7ffffff
status=0
XSCREENSAVER_WINDOW=0x7ffffff "$hack" -root >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -qx 'corvantis: 0x7ffffff is not a window' "$work/err" ||
  fail "XSCREENSAVER_WINDOW that is no window: status $status, $(cat "$work/err")"
ok "XSCREENSAVER_WINDOW that is no window: $(cat "$work/err")"

# Headless: frames 0, 3 and 6 of 8, at the size asked for.
"$hack" --png "$work/png/deeper" --frames 8 --size 320x200 --every 3 -speed 9 ||
  fail "headless run ended with status $?"
[ "$(cd "$work/png/deeper" && echo *)" = "frame-000000.png frame-000003.png frame-000006.png" ] ||
  fail "headless run wrote $(ls "$work/png/deeper")"
# The PNG header: width, height, 8 bits per channel, colour type 2 (RGB).
header=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(29); print(*struct.unpack(">8xI4sIIBB", d[:26]))' \
  "$work/png/deeper/frame-000003.png")
[ "$header" = "13 b'IHDR' 320 200 8 2" ] || fail "frame-000003.png starts with $header"
ok "headless run wrote frames 0, 3 and 6 as 320x200 PNG files"

# The settings file of XDG_CONFIG_HOME: read at every start, the command line over it; one that
# cannot be read gives the defaults and one line on stderr.
config=$work/config
mkdir -p "$config/corvantis"
frames() { # frames FOLDER [XDG_CONFIG_HOME] OPTION...: frames 0 to 9 at 160x100
  local folder=$1 home=$2; shift 2
  XDG_CONFIG_HOME=$home "$hack" --png "$folder" --frames 10 --size 160x100 "$@" 2>"$work/err" ||
    fail "--png into $folder: status $?"
}
frames "$work/defaults" "$work/none"
frames "$work/speed12" "$work/none" -speed 12 -margin 80
printf '[Setting]\r\nSpeed=12\r\nlen=80\r\n[Other]\r\nspeed=3\r\n' >"$config/corvantis/corvantis.ini"
frames "$work/file" "$config"
diff -r "$work/speed12" "$work/file" >/dev/null || fail "the file's speed=12 and len=80 did not draw the frames of -speed 12 -margin 80"
frames "$work/over" "$config" -speed 4 -margin 250
diff -r "$work/defaults" "$work/over" >/dev/null || fail "the command line did not win over the file"
ok "the settings file is read, and the command line wins over it"
rm "$config/corvantis/corvantis.ini"
mkdir "$config/corvantis/corvantis.ini"  # there, but no file to read
frames "$work/unreadable" "$config"
diff -r "$work/defaults" "$work/unreadable" >/dev/null || fail "an unreadable settings file did not give the defaults"
# The program's name once, before the settings file's own words.
[ "$(cat "$work/err")" = "corvantis: cannot read the settings file $config/corvantis/corvantis.ini: not a regular file" ] ||
  fail "an unreadable settings file: stderr is $(cat "$work/err")"
ok "an unreadable settings file gives the defaults and one line: $(cat "$work/err")"
