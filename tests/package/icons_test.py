#!/usr/bin/env python3
"""icons_test.py BUILD_DIR: the hicolor icons that `cmake --install` puts below a prefix, for the saver
(io.github.corvantis.Corvantis) and, where the settings window is built, for the window
(io.github.corvantis.Settings): a PNG of each size at that size, with transparent corners, and at
16 to 48 pixels a ribbon that still reads: a fair share of bright pixels, green ones and red ones,
not a nearly black square as a shrunk frame of the animation is. The window's icon is not the
saver's: a menu or a dock tells them apart at every size."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: no PNG file"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0), f"{path}: not 8-bit RGBA without interlace: {header}"
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def check(path, size):
    width, height, rows = read_png(path)
    assert (width, height) == (size, size), f"{path}: {width}x{height}, not {size}x{size}"
    assert rows[0][0][3] == 0 and rows[-1][-1][3] == 0, f"{path}: the corners are not transparent"
    if size > 48:
        return ""
    pixels = [p for row in rows for p in row if p[3] == 255]
    bright = [p for p in pixels if max(p[:3]) >= 128]
    green = [p for p in bright if p[1] >= 128 and p[0] < 100]
    red = [p for p in bright if p[0] >= 128 and p[1] < 100]
    share = len(bright) / len(pixels)
    assert share >= 0.2, f"{path}: only {share:.0%} of the square is bright: the ribbon does not read"
    assert green and red, f"{path}: the ribbon does not run from green to red ({len(green)} green, {len(red)} red)"
    return f" ({share:.0%} bright)"


def main(prefix):
    names = ["io.github.corvantis.Corvantis"]
    if os.path.exists(os.path.join(prefix, "bin", "corvantis-settings")):
        names.append("io.github.corvantis.Settings")
    for name in names:
        found = []
        for size in SIZES:
            path = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", name + ".png")
            assert os.path.isfile(path), f"no icon {path}"
            found.append(f"{size}{check(path, size)}")
        print(f"ok: {name}: {', '.join(found)}")
    if len(names) == 2:
        for size in SIZES:
            saver, window = (read_png(os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                                   name + ".png"))[2] for name in names)
            differ = sum(a != b for row_a, row_b in zip(saver, window) for a, b in zip(row_a, row_b))
            assert differ >= size * size // 10, f"the window's {size}x{size} icon is the saver's ({differ} pixels differ)"
        print("ok: the window's icon is not the saver's at any size")
    return 0


if __name__ == "__main__":
    try:
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", sys.argv[1], "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            sys.exit(main(prefix))
    except AssertionError as fault:
        print(f"FAIL: {fault}", file=sys.stderr)
        sys.exit(1)
