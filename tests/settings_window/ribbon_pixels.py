#!/usr/bin/env python3
"""ribbon_pixels.py SHOT.png [LATER.png]: checks that a screenshot shows the saver's ribbon:
lines in the pen's colours (blue 0, red + green = 255, from green to red) on black, some of them a
single device pixel wide (a preview drawn at device pixels, not an enlarged picture). With a second
screenshot, also checks that the ribbon moved between them. Reads the files through ImageMagick's
convert. Exits 0 when all holds, else names what failed."""
import subprocess
import sys


def pixels(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    # P6 header: magic, width, height, maximum, each followed by one blank.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def is_pen(r, g, b):
    return b == 0 and r + g == 255


def ribbon(path):
    width, height, rgb = pixels(path)
    pen = set()
    black = 0
    thin = 0
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[3 * x:3 * x + 3]
            if is_pen(r, g, b):
                pen.add((x, y))
                if 0 < x < width - 1 and not any(row[3 * (x - 1):3 * x]) and not any(row[3 * (x + 1):3 * x + 6]):
                    thin += 1
            elif r == g == b == 0:
                black += 1
    return pen, black, thin


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    pen, black, thin = ribbon(sys.argv[1])
    if len(pen) < 100 or black < 1000:
        sys.exit("%s: no ribbon (%d pen pixels, %d black)" % (sys.argv[1], len(pen), black))
    if thin < 10:
        sys.exit("%s: no line one device pixel wide (%d)" % (sys.argv[1], thin))
    if len(sys.argv) == 3:
        later, _, _ = ribbon(sys.argv[2])
        if later == pen:
            sys.exit("the ribbon did not move between the two screenshots")
    print("ribbon: %d pen pixels, %d one pixel wide" % (len(pen), thin))
    return 0


if __name__ == "__main__":
    sys.exit(main())
