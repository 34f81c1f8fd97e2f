#!/usr/bin/env bash
# rpm_package_test.sh BUILD_DIR: the RPM made from the native build tree, for Fedora and openSUSE:
# rpmlint finds no error; it holds the same files, with the same modes, as the Debian package made
# from the same install rules; every shared library that the program needs is one of its
# dependencies. Then it is installed into a throwaway root (rpm --root, with a database of its own;
# --nodeps, since Debian's libraries are no RPMs there), the installed program writes --png frames,
# and rpm -e takes every file of it away again. rpm sets owners: as another user than root the
# installation is skipped (exit 77) after the checks of the package itself.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11/x_session.sh"
build=$1
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT

for generator in RPM DEB; do
  cpack --config "$build/CPackConfig.cmake" -G $generator -B "$work/dist" >"$work/cpack.log" 2>&1 ||
    fail "cpack -G $generator failed: $(tail -n 5 "$work/cpack.log")"
done
rpm=$(ls "$work"/dist/corvantis-*.x86_64.rpm 2>/dev/null || true)
[ -f "$rpm" ] || fail "cpack made no corvantis-VERSION-RELEASE.x86_64.rpm: $(ls "$work/dist")"
deb=$(ls "$work"/dist/corvantis_*_*.deb)
ok "made $(basename "$rpm")"

rpmlint -r "$top/packaging/rpm/rpmlintrc" "$rpm" >"$work/rpmlint.log" 2>&1 ||
  fail "rpmlint reports errors: $(cat "$work/rpmlint.log")"
ok "rpmlint reports no error$(grep -q ' W: ' "$work/rpmlint.log" && echo "; warnings: $(grep ' W: ' "$work/rpmlint.log" | sed 's/^[^ ]* W: //' | paste -sd, -)")"

# "mode path" of every file that is not a folder, in both packages.
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | grep -v '^d' | sort >"$work/rpm-files"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $1, $6}' | sort >"$work/deb-files"
diff "$work/deb-files" "$work/rpm-files" >"$work/files.diff" ||
  fail "the RPM's files differ from the Debian package's (< deb, > rpm): $(cat "$work/files.diff")"
ok "the same files with the same modes as the Debian package: $(awk '{print $2}' "$work/rpm-files" | paste -sd' ' -)"
# The folders it owns are its own or XScreenSaver's, never the system's.
for d in $(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | awk '/^d/ {print $2}'); do
  case $d in
    /usr/share/doc/corvantis | /usr/libexec/xscreensaver | /usr/share/xscreensaver | \
      /usr/share/xscreensaver/config | /usr/share/applications/screensavers) ;;
    *) fail "the RPM owns the folder $d" ;;
  esac
done
ok "it owns no folder of the system"

mkdir -p "$work/contents"
(cd "$work/contents" && rpm2cpio "$rpm" | cpio -idm --quiet)
# The lock screen's PAM service: the login stack of Fedora and openSUSE (Debian's common-auth is not
# there), a configuration file that an update leaves alone once changed.
pam=$work/contents/etc/pam.d/corvantis
grep -Eq '^auth +include +login$' "$pam" && grep -Eq '^account +include +login$' "$pam" && ! grep -q '^@include' "$pam" ||
  fail "the RPM's /etc/pam.d/corvantis is not its own: $(cat "$pam")"
rpm -qp --configfiles "$rpm" | grep -qx /etc/pam.d/corvantis || fail "/etc/pam.d/corvantis is no configuration file of the RPM"
rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpm" | grep -qx 'cn /etc/pam.d/corvantis' ||
  fail "/etc/pam.d/corvantis is not %config(noreplace): $(rpm -qp --qf '[%{FILEFLAGS:fflags} %{FILENAMES}\n]' "$rpm" | grep pam)"
ok "its /etc/pam.d/corvantis uses the login stack and is %config(noreplace)"
program=$work/contents/usr/libexec/xscreensaver/corvantis
mapfile -t needed < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
requires=$(rpm -qp --requires "$rpm")
[ ${#needed[@]} -gt 0 ] || fail "readelf finds no library that the program needs"
for lib in "${needed[@]}"; do
  grep -qxF "$lib()(64bit)" <<<"$requires" || fail "the RPM does not require $lib: $requires"
done
ok "it requires every library the program needs: ${needed[*]}"

[ "$(id -u)" = 0 ] || { echo "skipped: installing into a root with rpm needs root"; exit 77; }
root=$work/root
mkdir -p "$root"
rpm --root "$root" --initdb
rpm --root "$root" -i --nodeps "$rpm" >"$work/rpm.log" 2>&1 || fail "rpm -i failed: $(cat "$work/rpm.log")"
rpm --root "$root" -q corvantis >/dev/null || fail "rpm does not know corvantis once installed"
mapfile -t files < <(awk '{print $2}' "$work/rpm-files")
for f in "${files[@]}"; do [ -f "$root$f" ] || fail "rpm -i did not install $f"; done
ok "installed into a throwaway root: ${files[*]}"

"$root/usr/libexec/xscreensaver/corvantis" --png "$work/frames" --frames 3 --size 64x48 ||
  fail "the installed program wrote no frames"
[ "$(find "$work/frames" -name 'frame-*.png' | wc -l)" = 3 ] || fail "not three PNG frames: $(ls "$work/frames")"
for png in "$work"/frames/*.png; do
  head -c 8 "$png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "$png is no PNG file"
done
ok "the installed program writes --png frames"

rpm --root "$root" -e corvantis >"$work/rpm.log" 2>&1 || fail "rpm -e failed: $(cat "$work/rpm.log")"
# What stays are the system's folders that rpm made on the way (a real system has them already).
left=$(cd "$root" && find usr etc/pam.d ! -type d 2>/dev/null | sort)
[ -z "$left" ] || fail "rpm -e left: $left"
for d in /usr/share/doc/corvantis /usr/libexec/xscreensaver /usr/share/xscreensaver /usr/share/applications/screensavers; do
  [ ! -e "$root$d" ] || fail "rpm -e left the folder $d"
done
! rpm --root "$root" -q corvantis >/dev/null 2>&1 || fail "rpm still knows corvantis"
ok "rpm -e leaves no file of the package behind"
