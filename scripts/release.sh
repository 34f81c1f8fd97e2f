#!/usr/bin/env bash
# Builds the downloads from a clean tree into dist/:
#   corvantis-VERSION-setup.exe   the Windows setup program
#   corvantis-VERSION-win32.zip   corvantis.scr with a readme for Windows users, the licence and the
#                                 notices of the run-time built into it
#   corvantis_VERSION_ARCH.deb    the native program for Debian and Ubuntu
#   corvantis-settings_VERSION_ARCH.deb  its settings window (GTK 4), where the build finds GTK 4
#   corvantis-VERSION-1.ARCH.rpm  the same files for Fedora and openSUSE
#   SHA256SUMS                    and SHA256SUMS.asc, its OpenPGP signature, when a key is named
# VERSION is CMake's project version. The build trees build/release/windows and build/release/native
# are made anew each time, with the build type that the tests run (RelWithDebInfo; the packages
# carry the programs stripped of their debug information). What is missing is installed first.
#
# The same commit gives the same bytes in any directory, on any day: every time inside the downloads
# is SOURCE_DATE_EPOCH, which is the commit's time unless the caller sets it. Signatures are the one
# exception (each holds its own signing time); without a certificate or key nothing is signed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: bash scripts/release.sh [--pkcs12 FILE] [--timestamp-url URL] [--gpg-key KEY]

  --pkcs12 FILE        sign corvantis.scr, the uninstaller and the setup program (Authenticode)
                       with this PKCS#12 certificate and key; its password is read from the
                       environment variable CORVANTIS_SIGN_PASSWORD (empty when unset)
  --timestamp-url URL  have the Authenticode signatures time-stamped by this RFC 3161 server
  --gpg-key KEY        write SHA256SUMS.asc, a detached OpenPGP signature of SHA256SUMS, with this
                       key of gpg's keyring (GNUPGHOME chooses another keyring)

Environment: each option may be given as a variable instead (the option wins):
  CORVANTIS_SIGN_PKCS12, CORVANTIS_SIGN_TIMESTAMP_URL, CORVANTIS_GPG_KEY; and
  CORVANTIS_SIGN_PASSWORD  the certificate's password
  SOURCE_DATE_EPOCH        the time written into the downloads (default: the commit's time)
  CORVANTIS_JOBS           parallel build jobs (default: the number of processors)
EOF
}

refuse() { echo "release.sh: $*" >&2; usage >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --pkcs12 | --timestamp-url | --gpg-key)
      [ $# -ge 2 ] && [ -n "$2" ] || refuse "$1 needs a value" ;;&
    --pkcs12) CORVANTIS_SIGN_PKCS12=$(realpath -m -- "$2"); shift 2 ;;
    --timestamp-url) CORVANTIS_SIGN_TIMESTAMP_URL=$2; shift 2 ;;
    --gpg-key) CORVANTIS_GPG_KEY=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) refuse "unknown argument: $1" ;;
  esac
done
# An empty variable names nothing; only a set one reaches the build (corvantis.nsi asks for it).
for var in CORVANTIS_SIGN_PKCS12 CORVANTIS_SIGN_TIMESTAMP_URL CORVANTIS_GPG_KEY; do
  if [ -n "${!var:-}" ]; then export "${var?}"; else unset "$var"; fi
done
if [ -n "${CORVANTIS_SIGN_PKCS12:-}" ] && [ ! -r "$CORVANTIS_SIGN_PKCS12" ]; then
  refuse "cannot read the certificate $CORVANTIS_SIGN_PKCS12"
fi

cd "$top"
bash scripts/prerequisites.sh

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
    echo "release.sh: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH
# Nothing of this machine's settings gets in: zip entries hold local times, and file modes follow
# the umask.
export TZ=UTC LC_ALL=C.UTF-8
umask 022
# Nor the settings file of whoever runs it: the programs that draw frames for the release read their
# settings from a folder that holds none.
export XDG_CONFIG_HOME="$top/build/release/no-settings"

jobs=${CORVANTIS_JOBS:-$(nproc)}
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "note: the work tree has changes that are not committed; they go into this build" >&2
fi
rm -rf build/release dist
mkdir -p dist

cmake -S . -B build/release/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/release/windows -j "$jobs" --target corvantis_setup corvantis_release_files
# A zip entry keeps its file's owner: under fakeroot it is root's, whoever runs the release.
(cd build/release/windows && fakeroot cpack -G ZIP >/dev/null)

cmake -S . -B build/release/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
native_targets=(corvantis corvantis_man corvantis_changelog corvantis_hicolor_icons)
# Where GTK 4 is found, the settings window is built and becomes the package corvantis-settings.
settings_window=no
# (The target list is read whole first: under pipefail, grep -q leaving the pipe early would
# fail the listing.)
native_target_list=$(cmake --build build/release/native --target help)
if grep -q '^corvantis-settings:' <<<"$native_target_list"; then
  settings_window=yes
  native_targets+=(corvantis-settings corvantis_settings_files)
fi
# Where GLib's GIO is found, corvantis-idle (GNOME's idle start) goes into the saver's package.
if grep -q '^corvantis-idle:' <<<"$native_target_list"; then
  native_targets+=(corvantis-idle corvantis_idle_man)
fi
cmake --build build/release/native -j "$jobs" --target "${native_targets[@]}"
(cd build/release/native && cpack -G DEB >/dev/null && cpack -G RPM >/dev/null)

cp build/release/windows/dist/corvantis-*-setup.exe build/release/windows/dist/corvantis-*-win32.zip \
  build/release/native/dist/corvantis_*_*.deb build/release/native/dist/corvantis-*.rpm dist/
[ $settings_window = no ] || cp build/release/native/dist/corvantis-settings_*_*.deb dist/
lintian --fail-on error dist/*.deb
rpmlint -r packaging/rpm/rpmlintrc dist/corvantis-*.rpm

cd dist
sha256sum -- * >SHA256SUMS
if [ -n "${CORVANTIS_GPG_KEY:-}" ]; then
  gpg --batch --yes --local-user "$CORVANTIS_GPG_KEY" --armor --detach-sign --output SHA256SUMS.asc SHA256SUMS
fi
echo "== dist/ (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
for f in *; do printf '%10d  %s\n' "$(stat -c %s "$f")" "$f"; done
cat SHA256SUMS
