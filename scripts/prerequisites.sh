#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian (or Ubuntu) machine. Idempotent, and quick
# when everything is already there. Also makes sure 32-bit x86 programs can run: where the kernel
# refuses them (no IA-32 emulation), the 32-bit Wine loader is run through qemu's user-mode
# emulator, registered with binfmt_misc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(cmake ninja-build g++ g++-mingw-w64-i686 googletest libgtest-dev libbenchmark-dev
          clang clang-format libclang-rt-14-dev python3 wine wine32:i386 wine64 xvfb xdotool imagemagick x11-utils
          libx11-dev libxext-dev libxrandr-dev libpng-dev xscreensaver
          xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
          nsis dpkg-dev lintian desktop-file-utils man-db bsdextrautils gifsicle
          pkg-config libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libpam0g-dev
          sway grim wtype wayvnc weston swaylock swayidle foot fuzzel libgtk-4-dev strace)
# The release's packaging, signing and checking tools, without their recommends (rpmlint's and
# diffoscope's would bring hundreds of packages): rpmbuild, rpmlint, Authenticode and OpenPGP
# signing, fakeroot for the owners in the zip, and diffoscope to show where two builds differ.
# KWin 5.27 for the KWin test, also without recommends (kwin-common's would bring the whole Plasma
# desktop, about 700 packages): the compositor; the description of its fake-input protocol; and
# what its lock screen's greeter needs to show a password field: Qt's Wayland platform and
# layer-shell plugins, and the lock screen's QML from plasma-workspace. GNOME's mutter, for the
# saver on a compositor without the layer shell. MATE's saver, which must keep reading the
# settings file, and appstream to validate the metainfo.
plain_packages=(rpm rpmlint osslsigncode gnupg openssl fakeroot diffoscope-minimal
                kwin-wayland plasma-wayland-protocols qtwayland5 layer-shell-qt plasma-workspace mutter
                mate-screensaver appstream)

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=() missing_plain=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${plain_packages[@]}"; do installed "$p" || missing_plain+=("$p"); done
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_plain[@]} -gt 0 ]; then
  echo "installing: ${missing[*]} ${missing_plain[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_ dpkg --add-architecture i386
  fi
  sudo_ apt-get -o DPkg::Lock::Timeout=600 update -qq
  # With recommends: Wine's X11 extensions and fonts shape what the tests see.
  if [ ${#missing[@]} -gt 0 ]; then
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
  fi
  if [ ${#missing_plain[@]} -gt 0 ]; then
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends "${missing_plain[@]}" >/dev/null
  fi
fi

# Can this kernel run a 32-bit x86 program? The 32-bit Wine loader is one.
runs_i386() { /usr/lib/wine/wine --version >/dev/null 2>&1; }
if runs_i386; then
  exit 0
fi

# qemu 7.2 (bookworm) ignores MAP_FIXED_NOREPLACE, which makes every Wine start take a minute;
# the backported qemu 10 does not.
qemu=/usr/bin/qemu-i386
if [ ! -x "$qemu" ] || ! "$qemu" --version | grep -qE 'version ([89]|[1-9][0-9])\.'; then
  if [ -r /etc/os-release ] && . /etc/os-release && [ "${VERSION_CODENAME:-}" = bookworm ]; then
    # The backports come from the mirror and keyring the machine already uses for bookworm.
    list=/etc/apt/sources.list.d/corvantis-backports.sources
    sources=$(python3 "$here/backports-sources.py" bookworm "$list")
    if [ -n "$sources" ]; then
      printf '%s\n' "$sources" | sudo_ tee "$list" >/dev/null
    else
      sudo_ rm -f "$list"
    fi
    sudo_ apt-get -o DPkg::Lock::Timeout=600 update -qq
    dpkg-query -W qemu-user-static >/dev/null 2>&1 && sudo_ apt-get -o DPkg::Lock::Timeout=600 remove -y -qq qemu-user-static >/dev/null || true
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends -t bookworm-backports qemu-user >/dev/null
  else
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends qemu-user >/dev/null
  fi
fi

binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  sudo_ mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ -e "$binfmt/qemu-i386" ] && ! grep -qx "interpreter $qemu" "$binfmt/qemu-i386"; then
  echo -1 | sudo_ tee "$binfmt/qemu-i386" >/dev/null
fi
if [ ! -e "$binfmt/qemu-i386" ]; then
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemu"':F' |
    sudo_ tee "$binfmt/register" >/dev/null
fi
runs_i386 || { echo "32-bit x86 programs still cannot run on this machine" >&2; exit 1; }
echo "32-bit x86 programs run through $qemu"
