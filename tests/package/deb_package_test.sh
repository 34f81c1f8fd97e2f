#!/usr/bin/env bash
# deb_package_test.sh BUILD_DIR SCREEN_PROBE: the Debian package made from the native build tree,
# checked by lintian (no error) and desktop-file-validate, then installed for real with dpkg -i:
# the installed program writes --png frames and shows frames on a private Xvfb, man renders its
# page, Debian's XScreenSaver daemon runs it by name, and the lock screen's PAM service is a
# configuration file; dpkg -r then leaves no file of it behind but that one, which --purge removes.
# Needs root (dpkg); as another user it is skipped (exit 77). It installs into a throwaway system
# (throwaway_system.sh: overlays over /usr, /etc and /var in a mount namespace of its own), so a
# Corvantis that the machine's user installed stays installed, untouched.
here=$(cd "$(dirname "$0")" && pwd)
build=$1 probe=$2
. "$here/deb_session.sh"  # root, throwaway system, $work, cleanup, dpkg_

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/dist" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/dist/corvantis_*_*.deb)
[ -f "$deb" ] || fail "cpack made no corvantis_VERSION_ARCH.deb"
ok "made $(basename "$deb")"

lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian reports errors: $(cat "$work/lintian.log")"
ok "lintian reports no error$(grep -q '^W:' "$work/lintian.log" && echo "; warnings: $(grep '^W:' "$work/lintian.log")")"

dpkg-deb -x "$deb" "$work/contents"
desktop=$work/contents/usr/share/applications/screensavers/corvantis.desktop
desktop-file-validate "$desktop" | grep -v ': hint: ' && fail "desktop-file-validate finds faults"
ok "desktop-file-validate accepts corvantis.desktop"

if dpkg-query -W -f='${Status}' corvantis 2>/dev/null | grep -q "install ok installed"; then
  echo "note: corvantis $(dpkg-query -W -f='${Version}' corvantis) is installed on this machine; the throwaway system replaces it"
fi
dpkg_ -i "$deb" >"$work/dpkg.log" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
for f in "${files[@]}"; do [ -f "$f" ] || fail "dpkg -i did not install $f"; done
ok "installed: ${files[*]}"

hack=/usr/libexec/xscreensaver/corvantis
[ "$(PATH=/usr/bin:/bin command -v corvantis)" = /usr/bin/corvantis ] && [ "$(readlink -f /usr/bin/corvantis)" = "$hack" ] ||
  fail "corvantis on the PATH is not the program in /usr/libexec/xscreensaver"
depends=$(dpkg-query -W -f='${Depends}' corvantis)
for library in libwayland-client0 libxkbcommon0 libdecor-0-0 libx11-6 libpng16-16; do
  grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
done
ok "/usr/bin/corvantis runs the program; Depends: $depends"

# The lock screen's PAM service: Debian's common stack, kept as a configuration file.
pam=/etc/pam.d/corvantis
grep -qx '@include common-auth' "$pam" && grep -qx '@include common-account' "$pam" ||
  fail "$pam does not use Debian's common-auth and common-account: $(cat "$pam")"
dpkg-query -W -f='${Conffiles}' corvantis | grep -q "^ $pam " || fail "$pam is no configuration file of the package"
ok "$pam uses Debian's common stack and is a configuration file"
"$hack" --png "$work/frames" --frames 3 --size 64x48 || fail "the installed program wrote no frames"
[ "$(find "$work/frames" -name 'frame-*.png' | wc -l)" = 3 ] || fail "not three PNG frames: $(ls "$work/frames")"
for png in "$work"/frames/*.png; do
  head -c 8 "$png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "$png is no PNG file"
done
ok "the installed program writes --png frames"

start_display -screen 0 640x480x24
settings=(-speed 7 -x-offset 20 -margin 120)
"$hack" -root -delay 20000 "${settings[@]}" &
pid=$!
started $pid
"$probe" frames root 4 60 "${settings[@]}" || fail "the installed program shows no frames on the root window"
kill "$pid"
ok "the installed program shows its frames on a private Xvfb"

# What XScreenSaver's "Documentation..." button runs: man finds the page by name and renders it.
[ "$(man -w corvantis)" = /usr/share/man/man6/corvantis.6x.gz ] || fail "man -w corvantis: $(man -w corvantis 2>&1)"
man -l /usr/share/man/man6/corvantis.6x.gz 2>&1 | col -b >"$work/man.txt"
grep -q "corvantis - a turning green-to-red line ribbon" "$work/man.txt" || fail "man -l renders no page: $(head "$work/man.txt")"
grep -q -- "-x-offset" "$work/man.txt" || fail "the page names no options"
ok "man finds and renders the page"

bash "$here/../x11/hack_xscreensaver_test.sh" "$hack" "$probe" installed || fail "the daemon test failed with the installed program"

dpkg_ -r corvantis >"$work/dpkg.log" || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
left=()
for f in "${files[@]}"; do [ "$f" != "$pam" ] && [ -e "$f" ] && left+=("$f"); done
[ ${#left[@]} = 0 ] || fail "dpkg -r left: ${left[*]}"
[ ! -e /usr/share/doc/corvantis ] || fail "dpkg -r left /usr/share/doc/corvantis"
# dpkg -r keeps the configuration file, as it keeps every one; --purge removes it, and then dpkg
# forgets the package altogether.
[ -f "$pam" ] || fail "dpkg -r removed the configuration file $pam"
dpkg_ --purge corvantis >"$work/dpkg.log" || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
[ ! -e "$pam" ] || fail "dpkg --purge left $pam"
status=$(dpkg-query -W -f='${Status}' corvantis 2>/dev/null || true)
case $status in "" | *not-installed) ;; *) fail "dpkg still has corvantis: $status" ;; esac
ok "dpkg -r leaves no file of the package behind but its configuration file, and --purge that too"
