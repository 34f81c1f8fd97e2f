#!/usr/bin/env bash
# deb_settings_window_test.sh BUILD_DIR: the settings window's Debian package, corvantis-settings,
# made beside the saver's by cpack. The saver's package needs no GTK; the window's package is
# lintian-clean, its menu entry passes desktop-file-validate, and once installed with the saver (in a
# throwaway system, as deb_package_test.sh does) the menu entry, its icon and its manual page are
# where the desktop looks and the window opens on a private Xvfb; removing it leaves the saver
# installed and no file of the window behind. Needs root (dpkg); as another user it is skipped.
here=$(cd "$(dirname "$0")" && pwd)
build=$1
. "$here/deb_session.sh"  # root, throwaway system, $work, cleanup, dpkg_

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/dist" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
saver=$(ls "$work"/dist/corvantis_*_*.deb)
window=$(ls "$work"/dist/corvantis-settings_*_*.deb)
[ -f "$saver" ] && [ -f "$window" ] || fail "cpack made no corvantis and corvantis-settings packages: $(ls "$work/dist")"
ok "made $(basename "$saver") and $(basename "$window")"

saver_depends=$(dpkg-deb -f "$saver" Depends)
# (GLib it may need: corvantis-idle, GNOME's idle start, talks D-Bus through GIO.)
if grep -qE 'gtk|cairo|pango|gdk' <<<"$saver_depends"; then fail "the saver's package needs GTK: $saver_depends"; fi
dpkg-deb -c "$saver" | grep -q corvantis-settings && fail "the saver's package holds the settings window"
window_depends=$(dpkg-deb -f "$window" Depends)
grep -q 'libgtk-4-1' <<<"$window_depends" && grep -q 'corvantis (= ' <<<"$window_depends" ||
  fail "corvantis-settings does not depend on GTK 4 and the saver: $window_depends"
ok "the saver's package needs no GTK ($saver_depends); corvantis-settings: $window_depends"

lintian --fail-on error --display-level '>=warning' "$window" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors: $(cat "$work/lintian.log")"
ok "lintian reports no error$(grep -q '^W:' "$work/lintian.log" && echo "; warnings: $(grep '^W:' "$work/lintian.log")")"
dpkg-deb -x "$window" "$work/contents"
desktop-file-validate "$work/contents/usr/share/applications/io.github.corvantis.Settings.desktop" | grep -v ': hint: ' &&
  fail "desktop-file-validate finds faults"
ok "desktop-file-validate accepts io.github.corvantis.Settings.desktop"

dpkg_ -i "$saver" "$window" >"$work/dpkg.log" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
mapfile -t files < <(dpkg-deb -c "$window" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
for f in "${files[@]}"; do [ -f "$f" ] || fail "dpkg -i did not install $f"; done
entry=/usr/share/applications/io.github.corvantis.Settings.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$(PATH=/usr/bin:/bin command -v "$exec_line")" = /usr/bin/corvantis-settings ] ||
  fail "the menu entry's Exec=$exec_line is not the installed program"
for size in 16 24 32 48 64 128 256; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no icon $icon of ${size}x${size} in the hicolor theme"
  head -c 8 "$png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "$png is no PNG file"
done
[ "$(man -w corvantis-settings)" = /usr/share/man/man1/corvantis-settings.1.gz ] ||
  fail "man -w corvantis-settings: $(man -w corvantis-settings 2>&1)"
ok "installed: the menu entry runs /usr/bin/corvantis-settings, its icon $icon and its manual page are in place"

start_display -screen 0 800x600x24
mkdir -m 700 "$work/home"
HOME="$work/home" XDG_CONFIG_HOME= GDK_BACKEND=x11 GSK_RENDERER=cairo corvantis-settings >"$work/window.log" 2>&1 &
started $!
timeout 30 xdotool search --sync --name '^Corvantis Settings$' >/dev/null ||
  fail "the installed window did not open: $(cat "$work/window.log")"
ok "the installed window opens"

dpkg_ -r corvantis-settings >"$work/dpkg.log" || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
for f in "${files[@]}"; do [ -e "$f" ] && fail "dpkg -r left $f"; done
dpkg-query -W -f='${Status}' corvantis | grep -q "install ok installed" || fail "removing the window removed the saver"
dpkg_ -r corvantis >/dev/null || fail "dpkg -r corvantis failed"
ok "dpkg -r corvantis-settings leaves no file of it behind and the saver installed"
