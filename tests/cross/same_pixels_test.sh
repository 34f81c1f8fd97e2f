#!/usr/bin/env bash
# same_pixels_test.sh FRAME_DUMP CORVANTIS: the native program's PNG frames equal, pixel for
# pixel, the frames that the Windows build draws under Wine, for the default settings and two
# other settings files, at two surface sizes. Runs inside the Wine session of scripts/test.sh
# (CORVANTIS_WINE_ROOT set); writes the settings file of the prefix "nt" and removes it after.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
dump=$1 hack=$2
[ -x "$hack" ] || { echo "FAIL: no native program at $hack (build build/native first)" >&2; exit 1; }
ini=$CORVANTIS_WINE_ROOT/nt/drive_c/windows/CorvantisZireRE.ini
work=$(mktemp -d)
trap 'rm -rf "$work" "$ini"' EXIT
frames=301 every=50

# Each case: the settings file's lines (none: no file, the defaults) and the native options that
# say the same.
cases=(
  "defaults||"
  "drift from 0, backward, margin 2e2|speed=-3;X-offset=0;Y-offset=150;len=2e2|-speed -3 -x-offset 0 -y-offset 150 -margin 2e2"
  "no holds, fast, margin .5|speed=13;X-offset=150;Y-offset=150;len=.5|-speed 13 -x-offset 150 -y-offset 150 -margin .5"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name lines options <<<"$entry"
  rm -f "$ini"
  if [ -n "$lines" ]; then
    printf '[Setting]\r\n%s\r\n' "$(echo "$lines" | sed 's/;/\r\n/g')" >"$ini"
  fi
  for size in 800x600 1021x767; do
    out=$work/$name/$size
    mkdir -p "$out/windows" "$out/native"
    # shellcheck disable=SC2086
    "$hack" --png "$out/native" --frames $frames --every $every --size "$size" $options ||
      { echo "FAIL: $name, $size: the native program failed" >&2; failures=$((failures + 1)); continue; }
    "$here/scripts/wine-exec.sh" nt "$dump" "Z:$out/windows" "${size%x*}" "${size#*x}" $frames $every ||
      { echo "FAIL: $name, $size: frame_dump failed" >&2; failures=$((failures + 1)); continue; }
    for png in "$out"/native/frame-*.png; do
      frame=$(basename "$png" .png)
      ppm=$out/windows/$frame.ppm
      differing=$(compare -metric AE "$png" "$ppm" null: 2>&1) || true
      if [ "$differing" != 0 ]; then
        echo "FAIL: $name, $size, $frame: $differing pixels differ" >&2
        failures=$((failures + 1))
      fi
    done
    count=$(ls "$out"/windows | wc -l)
    [ "$count" = $(((frames + every - 1) / every)) ] ||
      { echo "FAIL: $name, $size: $count Windows frames" >&2; failures=$((failures + 1)); }
    echo "ok: $name, $size: $count frames the same on both builds"
  done
done
[ $failures = 0 ]
