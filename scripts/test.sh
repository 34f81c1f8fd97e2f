#!/usr/bin/env bash
# Builds everything and runs every test tier:
#   1. the native unit tests of the platform-free core, every fuzz target over its seeds, and the
#      tests of the native program (its command line, its frames on a private Xvfb, under the
#      XScreenSaver daemon, installed; on Wayland: the saver, the background and the window on a
#      private headless sway run as an unprivileged user, and on weston),
#   2. the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. the Windows tests and the end-to-end runs of corvantis.scr under Wine, and the comparison of
#      the Windows build's frames with the native program's (which needs build/native first).
#   4. the Wayland tests again on Debian 13's compositors (sway 1.10, swaylock 1.8, KWin 6, GNOME
#      48), in a Debian 13 root that scripts/debian13.sh makes while the builds run and keeps
#      between runs; they skip with one line where it cannot be made,
#   5. the downloads: the release command twice in two fresh clones of the commit, compared byte for
#      byte, and once signed with a throwaway certificate and key (scripts/check-release.sh).
# Build trees: build/native, build/asan, build/windows (the Wine prefixes live in build/windows/wine).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/prerequisites.sh

# No test reads the settings file of whoever runs them: the native program looks in a folder of the
# build tree that holds none (a test that wants one makes its own).
export XDG_CONFIG_HOME="$top/build/no-settings"

# The Debian 13 root is made (or found made) while everything builds.
mkdir -p build
bash scripts/debian13.sh make >build/debian13.log 2>&1 &
debian13_maker=$!

jobs=${CORVANTIS_JOBS:-$(nproc)}
configure() { # dir, extra cmake arguments
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_WERROR=ON "$@" >/dev/null
}

configure build/native
cmake --build build/native -j "$jobs"
configure build/asan -DCORVANTIS_SANITIZE=ON
cmake --build build/asan -j "$jobs"
configure build/windows -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake"
cmake --build build/windows -j "$jobs"

status=0
echo "== native unit tests"
ctest --test-dir build/native --output-on-failure -LE debian13 || status=1
echo "== native unit tests under ASan and UBSan"
ctest --test-dir build/asan --output-on-failure || status=1
echo "== Windows tests under Wine"
bash scripts/wine-session.sh --monitors "$top/build/windows/wine" "$top/build/windows/bin/wine_idle.exe" \
  ctest --test-dir build/windows --output-on-failure || status=1
echo "== the Wayland tests on Debian 13's compositors"
wait "$debian13_maker" || true
cat build/debian13.log
ctest --test-dir build/native --output-on-failure -L debian13 || status=1
echo "== the downloads: reproducible, and signed when given a certificate and key"
bash scripts/check-release.sh || status=1
exit $status
