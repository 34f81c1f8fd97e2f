#!/usr/bin/env python3
"""Draws the Linux icons of Corvantis for the hicolor theme: a ribbon that runs from green to red
on a black rounded square, at each size of its own, drawn for that size.

    make-hicolor-icons.py OUTPUT_FOLDER [--preview OUTPUT.png]

Writes OUTPUT_FOLDER/NxN.png for N in 16, 24, 32, 48, 64, 128 and 256 (8-bit RGBA), and with
--preview one PNG that shows them all side by side on grey. The figure is the Windows icon's
(scripts/make-icon.py): one S-shaped curve drawn twice, the copies apart along the diagonal and
joined by rungs. A frame of the animation shrunk to 16 pixels is a black square with a few dim
dots; here each size gets its own stroke width (at least a pixel and a half), number of rungs and
margin, so that the ribbon still reads in a title bar or a menu. Only the standard library is
used, so the build needs nothing but python3.
"""
import os
import sys

import ribbon_figure
from ribbon_figure import distance_to_segment, inside_rounded_square, png_bytes

SUBSAMPLES = 4  # per pixel and axis
TURN_DEGREES = 45.0
# Per size: stroke width in pixels, number of rungs, swing of the S (part of its half length),
# distance of the two copies and margin (parts of the size).
SHAPES = {
    16: dict(width=1.7, rungs=2, amplitude=0.2, drift=0.34, margin=0.0),
    24: dict(width=2.1, rungs=3, amplitude=0.22, drift=0.28, margin=0.03),
    32: dict(width=2.3, rungs=4, amplitude=0.25, drift=0.24, margin=0.08),
    48: dict(width=3.0, rungs=6, amplitude=0.25, drift=0.22, margin=0.08),
    64: dict(width=3.6, rungs=7, amplitude=0.25, drift=0.21, margin=0.08),
    128: dict(width=6.0, rungs=10, amplitude=0.25, drift=0.20, margin=0.08),
    256: dict(width=10.0, rungs=12, amplitude=0.25, drift=0.20, margin=0.08),
}
# The colour along the ribbon, as in the saver: green, yellow, red.
STOPS = [(0.0, (0, 255, 0)), (0.5, (255, 255, 0)), (1.0, (255, 40, 0))]


def colour_at(s):
    for (s0, c0), (s1, c1) in zip(STOPS, STOPS[1:]):
        if s <= s1:
            t = (s - s0) / (s1 - s0)
            return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return STOPS[-1][1]


def ribbon_strokes(size):
    """Line segments in pixel coordinates, each (x0, y0, x1, y1, position along the ribbon), the
    figure running from lower left to upper right with its rungs across that diagonal."""
    shape = SHAPES[size]
    return ribbon_figure.ribbon_strokes(size, shape["amplitude"], shape["drift"],
                                        shape["margin"] * size + shape["width"] / 2.0, shape["rungs"], 96,
                                        TURN_DEGREES)


def render(size):
    """Rows (top first) of (r, g, b, a) pixels."""
    n = size * SUBSAMPLES
    half = SHAPES[size]["width"] / 2.0
    # For every sample, the position along the ribbon of the stroke that covers it (None: none),
    # each stroke visiting only the samples of its own bounding box.
    position = [None] * (n * n)
    nearest = [half] * (n * n)
    for x0, y0, x1, y1, s in ribbon_strokes(size):
        left = max(0, int((min(x0, x1) - half) * SUBSAMPLES))
        right = min(n - 1, int((max(x0, x1) + half) * SUBSAMPLES) + 1)
        top = max(0, int((min(y0, y1) - half) * SUBSAMPLES))
        bottom = min(n - 1, int((max(y0, y1) + half) * SUBSAMPLES) + 1)
        for sy in range(top, bottom + 1):
            y = (sy + 0.5) / SUBSAMPLES
            for sx in range(left, right + 1):
                d = distance_to_segment((sx + 0.5) / SUBSAMPLES, y, x0, y0, x1, y1)
                i = sy * n + sx
                if d <= nearest[i]:
                    nearest[i] = d
                    position[i] = s
    rows = []
    samples = SUBSAMPLES * SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            inside = 0
            colour = [0.0, 0.0, 0.0]
            for sy in range(py * SUBSAMPLES, (py + 1) * SUBSAMPLES):
                for sx in range(px * SUBSAMPLES, (px + 1) * SUBSAMPLES):
                    if not inside_rounded_square((sx + 0.5) / SUBSAMPLES, (sy + 0.5) / SUBSAMPLES, size):
                        continue
                    inside += 1
                    s = position[sy * n + sx]
                    if s is not None:
                        for c, value in enumerate(colour_at(s)):
                            colour[c] += value
            if inside == 0:
                row.append((0, 0, 0, 0))
            else:
                # Colour over the black square; the square's own edge gives the alpha.
                row.append(tuple(round(c / inside) for c in colour) + (round(255 * inside / samples),))
        rows.append(row)
    return rows


def preview(pictures):
    """The pictures side by side at their own sizes on grey, bottoms aligned."""
    gap = 8
    height = max(len(p) for p in pictures) + 2 * gap
    width = sum(len(p) + gap for p in pictures) + gap
    grey = (96, 96, 96)
    canvas = [[grey + (255,)] * width for _ in range(height)]
    left = gap
    for picture in pictures:
        top = height - gap - len(picture)
        for y, row in enumerate(picture):
            for x, (r, g, b, a) in enumerate(row):
                canvas[top + y][left + x] = tuple(round((v * a + w * (255 - a)) / 255) for v, w in zip((r, g, b), grey)) + (255,)
        left += len(picture) + gap
    return canvas


def main(arguments):
    if len(arguments) not in (1, 3) or (len(arguments) == 3 and arguments[1] != "--preview"):
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(arguments[0], exist_ok=True)
    pictures = []
    for size in sorted(SHAPES):
        rows = render(size)
        pictures.append(rows)
        with open(os.path.join(arguments[0], f"{size}x{size}.png"), "wb") as out:
            out.write(png_bytes(rows))
    if len(arguments) == 3:
        with open(arguments[2], "wb") as out:
            out.write(png_bytes(preview(pictures)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
