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
import math
import os
import struct
import sys
import zlib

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
    turn = math.radians(TURN_DEGREES)
    cos_t, sin_t = math.cos(turn), math.sin(turn)
    figure = []
    for i in range(97):
        u = -1.0 + 2.0 * i / 96
        figure.append((shape["amplitude"] * math.sin(math.pi * u), u, i / 96))
    turned = [(x * cos_t - y * sin_t, x * sin_t + y * cos_t, s) for x, y, s in figure]
    drift = shape["drift"] * size
    margin = shape["margin"] * size + shape["width"] / 2.0
    extent = max(max(abs(x), abs(y)) for x, y, _ in turned)
    scale = (size / 2.0 - margin - drift / 2.0) / extent
    centre = size / 2.0
    path = [(centre + x * scale, centre + y * scale, s) for x, y, s in turned]
    strokes = []
    for sign in (-1.0, 1.0):
        offset = sign * drift / 2.0
        for (x0, y0, s0), (x1, y1, s1) in zip(path, path[1:]):
            strokes.append((x0 + offset, y0 + offset, x1 + offset, y1 + offset, (s0 + s1) / 2.0))
    rungs = shape["rungs"]
    for k in range(rungs):
        x, y, s = path[round((k + 0.5) * (len(path) - 1) / rungs)]
        strokes.append((x - drift / 2.0, y - drift / 2.0, x + drift / 2.0, y + drift / 2.0, s))
    return strokes


def distance_to_segment(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    u = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    ex, ey = x0 + u * dx - px, y0 + u * dy - py
    return math.sqrt(ex * ex + ey * ey)


def inside_rounded_square(px, py, size):
    radius = size * 0.2
    cx = min(max(px, radius), size - radius)
    cy = min(max(py, radius), size - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius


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


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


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
