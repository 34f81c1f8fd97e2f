# Sourced by the tests that install a Debian package: they need root (dpkg; as another user the
# test is skipped, exit 77), run again inside a throwaway system (throwaway_system.sh: overlays over
# /usr, /etc and /var in a mount namespace of their own), and get a work folder that goes at the
# end with everything they started. dpkg_ waits (bounded) while another package manager holds the
# lock.
deb_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ "$(id -u)" = 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
if [ -z "${CORVANTIS_THROWAWAY_SYSTEM:-}" ]; then
  CORVANTIS_THROWAWAY_SYSTEM=1 exec bash "$deb_here/throwaway_system.sh" bash "$0" "$@"
fi
. "$deb_here/../x11/x_session.sh"
work=$(mktemp -d)
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

dpkg_() {
  local out status
  for _ in $(seq 120); do
    status=0
    out=$(dpkg "$@" 2>&1) || status=$?
    if [ $status != 0 ] && grep -q "lock" <<<"$out"; then sleep 5; continue; fi
    printf '%s\n' "$out"
    return $status
  done
  echo "dpkg: the lock stayed taken" >&2
  return 1
}
