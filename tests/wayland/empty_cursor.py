#!/usr/bin/env python3
"""empty_cursor.py FOLDER: writes an Xcursor theme "empty" into FOLDER (FOLDER/empty/cursors/...)
whose cursors have no visible pixel. sway 1.10 on its headless backend draws the cursor into the
output, where a screenshot sees it; a test whose screen must be all one colour runs sway with it."""
import os
import struct
import sys

NAMES = ["default", "left_ptr", "pointer", "text", "xterm", "hand2", "wait", "watch", "crosshair"]


def cursor_file(size):
    width = height = 1
    image = struct.pack("<IIIIIIIII", 36, 0xFFFD0002, size, 1, width, height, 0, 0, 0)
    image += struct.pack("<I", 0) * (width * height)  # ARGB, fully transparent
    header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1)
    toc = struct.pack("<III", 0xFFFD0002, size, 16 + 12)
    return header + toc + image


def main():
    folder = os.path.join(sys.argv[1], "empty", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name in NAMES:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cursor_file(24))
    with open(os.path.join(sys.argv[1], "empty", "index.theme"), "w") as f:
        f.write("[Icon Theme]\nName=empty\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
