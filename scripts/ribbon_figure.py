"""The ribbon of the saver's icons, shared by the scripts that draw them (make-icon.py for Windows,
make-hicolor-icons.py for Linux): one S-shaped curve drawn twice, the copies apart along the
diagonal and joined by rungs, on a black rounded square; and the PNG files they write. Only the
standard library is used."""
import math
import struct
import zlib


def curve_points(count, amplitude):
    """The unscaled figure: one smooth S, the lengthwise coordinate running from -1 to 1 and the
    crosswise one swinging to either side, as a path of (crosswise, lengthwise, position along the
    path in [0, 1])."""
    points = []
    for i in range(count + 1):
        u = -1.0 + 2.0 * i / count
        points.append((amplitude * math.sin(math.pi * u), u, i / count))
    return points


def ribbon_strokes(size, amplitude, drift, margin, rungs, segments, turn_degrees=45.0):
    """Line segments in pixel coordinates, each (x0, y0, x1, y1, position along the ribbon), for
    an image of size pixels: the curve of `segments` pieces and `amplitude`, its copies `drift`
    (a part of the size) apart, `margin` pixels from the edges, `rungs` rungs. The figure is
    turned so that it runs from lower left to upper right, across the diagonal along which its
    two copies lie apart and its rungs run (upper left to lower right, as in the saver)."""
    turn = math.radians(turn_degrees)
    cos_t, sin_t = math.cos(turn), math.sin(turn)
    figure = curve_points(segments, amplitude)
    turned = [(x * cos_t - y * sin_t, x * sin_t + y * cos_t, s) for x, y, s in figure]
    drift = drift * size
    extent = max(max(abs(x), abs(y)) for x, y, _ in turned)
    scale = (size / 2.0 - margin - drift / 2.0) / extent
    centre = size / 2.0
    path = [(centre + x * scale, centre + y * scale, s) for x, y, s in turned]
    strokes = []
    for sign in (-1.0, 1.0):
        offset = sign * drift / 2.0
        for (x0, y0, s0), (x1, y1, s1) in zip(path, path[1:]):
            strokes.append((x0 + offset, y0 + offset, x1 + offset, y1 + offset, (s0 + s1) / 2.0))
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


def png_bytes(rows):
    """A PNG file of rows (top first) of 8-bit (r, g, b) or (r, g, b, a) pixels."""
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    colour_type = 6 if len(rows[0][0]) == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
