#!/usr/bin/env bash
# debian13.sh make | run COMMAND... | path
# The Debian 13 (trixie) test bed: a root made with debootstrap from the Debian mirror that this
# machine's apt sources name, holding Debian 13's compositors, lockers and idle daemons (sway 1.10,
# swaylock 1.8, swayidle, KWin 6, gnome-shell and mutter 48) and the libraries the programs built
# here need. The root is kept between runs outside the checkout, in a folder named by its package
# list, so that a later run on the same machine reuses it; it is made under another name and
# renamed when whole, so a run that was stopped half-way leaves nothing that looks finished.
#   make  makes the root unless it is there (one maker at a time); exits 77 with one line where
#         debootstrap or chroot cannot run here.
#   run   runs COMMAND as root inside the root, in a mount namespace of its own: the checkout and
#         the build trees appear at their own paths, /proc, /sys and /dev are the machine's, and
#         every mount goes with the namespace when COMMAND ends, also when it fails or is killed.
#         The tests drop to an unprivileged user themselves, as they do outside. Waits for a
#         maker that is still at work; exits 77 with one line where there is no root.
#   path  prints where the root is (or will be).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

# Everything the tests there use, installed without recommends (KWin's and gnome-shell's would
# bring whole desktops): the compositors and their tools; KWin's lock greeter with the QML modules
# it shows its password field with; D-Bus and GLib's tools for GNOME; the libraries of the programs
# under test; an X server, input and screenshots for the tests that watch a nested compositor;
# strace, to hold a locker up as a loaded machine would.
packages=(sway swaylock swayidle grim wtype wayvnc foot fuzzel weston
          kwin-wayland libkscreenlocker6 plasma-workspace qt6-wayland layer-shell-qt
          qml6-module-org-kde-kirigami qml6-module-qtquick-controls qml6-module-qtquick-layouts
          gnome-shell mutter gnome-settings-daemon-common libgl1-mesa-dri
          dbus-daemon dbus-bin libglib2.0-bin python3 procps passwd login libpam-runtime
          libwayland-client0 libxkbcommon0 libdecor-0-0 libdecor-0-plugin-1-cairo libpng16-16t64
          libx11-6 libxext6 libxrandr2 libgtk-4-1 xvfb xdotool imagemagick x11-xserver-utils
          fonts-dejavu-core strace)
cache=${CORVANTIS_CACHE:-/var/cache/corvantis}
key=$(printf '%s\n' trixie minbase "${packages[@]}" | sha256sum | cut -c1-12)
root="$cache/debian13-$key"

say() { echo "debian13: $*" >&2; }
skip() { echo "debian13: skipped: $*"; exit 77; }

can_run_here() {
  [ "$(id -u)" = 0 ] || { echo "not root"; return 1; }
  command -v chroot >/dev/null || { echo "no chroot"; return 1; }
  command -v unshare >/dev/null || { echo "no unshare"; return 1; }
  unshare --mount --propagation private true 2>/dev/null || { echo "no mount namespace"; return 1; }
}

# in_root COMMAND...: COMMAND inside the root, with /proc, /sys, /dev and the checkout mounted in a
# private mount namespace that ends with it.
in_root() {
  unshare --mount --propagation private bash -s "$root" "$top" "$@" <<'INNER'
set -euo pipefail
root=$1 top=$2; shift 2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
mkdir -m 1777 "$root/run/lock"
# The checkout last, so that one cloned below /tmp (mktemp -d) shows above the root's own /tmp.
mkdir -p "$root$top"
mount --bind "$top" "$root$top"
exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  TERM=dumb CI="${CI:-}" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-/root/.config}" \
  sh -c 'cd "$0" 2>/dev/null || cd /; exec "$@"' "$PWD" "$@"
INNER
}

make_root() {
  local why
  why=$(can_run_here) || skip "$why"
  mkdir -p "$cache"
  exec 9>"$cache/debian13.lock"
  flock 9
  if [ -f "$root/.made" ]; then return 0; fi
  if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends debootstrap >/dev/null 2>&1 ||
      { apt-get -o DPkg::Lock::Timeout=600 update -qq &&
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
          --no-install-recommends debootstrap >/dev/null; } || skip "debootstrap cannot be installed"
  fi
  local mirror
  mirror=$(python3 "$here/debian-mirror.py") || skip "the machine's apt sources name no Debian mirror"
  # A base that debootstrap finished is kept when only the packages failed.
  local work="$root.making"
  [ -f "$work/.debootstrapped" ] || rm -rf "$work"
  say "making a Debian 13 root in $root (debootstrap, then ${#packages[@]} packages)"
  local started=$SECONDS
  if [ ! -f "$work/.debootstrapped" ]; then
    debootstrap --variant=minbase trixie "$work" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
      { tail -n 20 "$cache/debootstrap.log" >&2; rm -rf "$work"; skip "debootstrap failed"; }
    touch "$work/.debootstrapped"
  fi
  # No service starts inside the root while packages install.
  printf '#!/bin/sh\nexit 101\n' >"$work/usr/sbin/policy-rc.d"
  chmod 755 "$work/usr/sbin/policy-rc.d"
  local saved=$root
  root=$work
  in_root sh -c 'apt-get -o APT::Sandbox::User=root update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get -o APT::Sandbox::User=root install -y -qq \
      --no-install-recommends "$@" && apt-get clean' packages "${packages[@]}" \
    >"$cache/packages.log" 2>&1 ||
    { tail -n 20 "$cache/packages.log" >&2; root=$saved; skip "its packages could not be installed"; }
  root=$saved
  # The tests are run by root there and drop to the user nobody, as they do outside.
  date -u +%FT%TZ >"$work/.made"
  mv "$work" "$root"
  say "made in $((SECONDS - started)) s"
}

case "${1:-}" in
  make) make_root ;;
  path) echo "$root" ;;
  run)
    shift
    why=$(can_run_here) || skip "$why"
    if [ ! -f "$root/.made" ] && [ -e "$cache/debian13.lock" ]; then
      # A maker may still be at work (the test command makes the root while it builds).
      exec 9>"$cache/debian13.lock"
      flock 9
      exec 9>&-
    fi
    [ -f "$root/.made" ] || skip "no Debian 13 root (scripts/debian13.sh make makes one)"
    in_root "$@"
    ;;
  *) echo "usage: debian13.sh make | run COMMAND... | path" >&2; exit 2 ;;
esac
