#!/usr/bin/env python3
"""Makes the picture of the setup program's welcome and finish pages from a frame of the animation.

    make-setup-picture.py FRAME.png OUTPUT.bmp [--preview OUTPUT.png]

FRAME.png is one frame of the saver's animation as the native program writes it (docs/native-frame.png
is frame 120 at 800x600 with the default settings, made by `corvantis --png`). The figure in it (every
pixel that is not black) is cut out, scaled down to fit 164 by 314 pixels, the size of the picture on
the left of the NSIS Modern UI's welcome and finish pages, and put on black, as the saver shows it.
The result is a 24-bit BMP (bottom-up rows), which every Windows from 95 on reads. Only the standard
library is used, as in make-icon.py, so the build needs nothing but python3. --preview also writes the
picture as a PNG for looking at.
"""
import struct
import sys
import zlib

from ribbon_figure import png_bytes

WIDTH, HEIGHT = 164, 314
MARGIN_X, MARGIN_Y = 14, 22  # room left free around the figure
GAMMA = 0.7  # lifts the thin lines that the scaling thins out


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing: (width, height, rows of (r, g, b))."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at = 8
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA PNG files without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def figure_box(rows):
    """The smallest box (left, top, right, bottom; right and bottom exclusive) around the figure."""
    lit = [(x, y) for y, row in enumerate(rows) for x, pixel in enumerate(row) if any(pixel)]
    if not lit:
        raise ValueError("the frame is black")
    xs = [x for x, _ in lit]
    ys = [y for _, y in lit]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def picture(rows):
    """The figure scaled into the page's picture: rows (top first) of (r, g, b)."""
    left, top, right, bottom = figure_box(rows)
    scale = min((WIDTH - 2 * MARGIN_X) / (right - left), (HEIGHT - 2 * MARGIN_Y) / (bottom - top), 1.0)
    # Each picture pixel is the average of the frame's area that it covers (a box filter), the
    # figure centred in the picture.
    offset_x = (WIDTH - (right - left) * scale) / 2
    offset_y = (HEIGHT - (bottom - top) * scale) / 2
    out = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    for py in range(HEIGHT):
        y0 = top + (py - offset_y) / scale
        y1 = y0 + 1 / scale
        for px in range(WIDTH):
            x0 = left + (px - offset_x) / scale
            x1 = x0 + 1 / scale
            if x1 <= left or x0 >= right or y1 <= top or y0 >= bottom:
                continue
            total = [0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(max(int(y0), top), min(int(y1) + 1, bottom)):
                wy = min(y1, sy + 1) - max(y0, sy)
                if wy <= 0:
                    continue
                for sx in range(max(int(x0), left), min(int(x1) + 1, right)):
                    wx = min(x1, sx + 1) - max(x0, sx)
                    if wx <= 0:
                        continue
                    pixel = rows[sy][sx]
                    for c in range(3):
                        total[c] += pixel[c] * wx * wy
                    area += wx * wy
            if area > 0:
                out[py][px] = tuple(round(255 * (t / area / 255) ** GAMMA) for t in total)
    return out


def bmp_file(rows):
    """A 24-bit BMP: file header, information header, bottom-up rows padded to 4 bytes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def main(arguments):
    if len(arguments) not in (2, 4) or (len(arguments) == 4 and arguments[2] != "--preview"):
        sys.stderr.write(__doc__)
        return 2
    _, _, rows = read_png(arguments[0])
    result = picture(rows)
    with open(arguments[1], "wb") as out:
        out.write(bmp_file(result))
    if len(arguments) == 4:
        with open(arguments[3], "wb") as out:
            out.write(png_bytes(result))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
