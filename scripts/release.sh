#!/usr/bin/env bash
# Builds the downloads from a clean tree into dist/:
#   corvantis-VERSION-setup.exe   the Windows setup program
#   corvantis-VERSION-win32.zip   corvantis.scr with a readme for Windows users, the licence and the
#                                 notices of the run-time built into it
#   corvantis_VERSION_ARCH.deb    the native program for Debian and Ubuntu
#   SHA256SUMS
# VERSION is CMake's project version. The build trees build/release/windows and build/release/native
# are made anew each time, with the build type that the tests run (RelWithDebInfo; the packages
# carry the programs stripped of their debug information). What is missing is installed first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/prerequisites.sh

jobs=${CORVANTIS_JOBS:-$(nproc)}
if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
  echo "note: the work tree has changes that are not committed; they go into this build" >&2
fi
rm -rf build/release dist
mkdir -p dist

cmake -S . -B build/release/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/release/windows -j "$jobs" --target corvantis_setup corvantis_release_files
(cd build/release/windows && cpack -G ZIP >/dev/null)

cmake -S . -B build/release/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release/native -j "$jobs" --target corvantis corvantis_man corvantis_changelog
(cd build/release/native && cpack -G DEB >/dev/null)

cp build/release/windows/dist/corvantis-*-setup.exe build/release/windows/dist/corvantis-*-win32.zip \
  build/release/native/dist/corvantis_*_*.deb dist/
lintian --fail-on error dist/corvantis_*.deb

cd dist
sha256sum -- * >SHA256SUMS
echo "== dist/"
for f in *; do printf '%10d  %s\n' "$(stat -c %s "$f")" "$f"; done
cat SHA256SUMS
