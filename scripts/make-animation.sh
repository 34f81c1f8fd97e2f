#!/usr/bin/env bash
# make-animation.sh [OUTPUT]: the animated picture of the README (docs/native-animation.gif by
# default), made from the native program's own frames: 10 seconds of the animation at 640x480 with
# the default settings, every second frame (10 a second, the saver's real speed), cut to the square
# about the screen centre that every one of those frames stays inside, as a looping GIF.
# Builds the native program first (build/native); uses ImageMagick and gifsicle.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$top/docs/native-animation.gif}")
cd "$top"
# Debian's ImageMagick by its own path: another "convert" may come first in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] && command -v gifsicle >/dev/null || bash scripts/prerequisites.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native --target corvantis >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

width=640 height=480 frames=200 every=2
build/native/program/corvantis --png "$work/frames" --frames $frames --size ${width}x$height --every $every

# The box that holds the figure in every frame, grown to a square about the centre with a margin.
read -r w h x y < <("$convert" "$work"/frames/frame-*.png -evaluate-sequence max -format '%@\n' info: |
  tr 'x+' '  ')
cx=$((width / 2)) cy=$((height / 2)) margin=12
half=0
for d in $((cx - x)) $((x + w - cx)) $((cy - y)) $((y + h - cy)); do
  if [ $d -gt $half ]; then half=$d; fi
done
half=$((half + margin))
if [ $half -gt $cy ]; then half=$cy; fi
side=$((2 * half))

"$convert" -delay $((100 * every / 20)) -loop 0 "$work"/frames/frame-*.png \
  -crop "${side}x${side}+$((cx - half))+$((cy - half))" +repage -layers Optimize "$work/raw.gif"
gifsicle -O3 "$work/raw.gif" -o "$output"
echo "$output: $(stat -c %s "$output") bytes, ${side}x$side, $((frames / every)) frames"
