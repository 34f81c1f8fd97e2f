#!/usr/bin/env python3
"""screen_watch.py OUTPUT COLOUR SECONDS [--never RRGGBB,...]: takes grim's screenshots of OUTPUT
one after another until three in a row are all COLOUR (RRGGBB); exits 0 then. Exits 1 as soon as
a screenshot holds a pixel of a colour given to --never (it names the colour and the screenshot's
number), 2 when SECONDS pass first.
  has OUTPUT COLOUR: exits 0 when one screenshot of OUTPUT holds a pixel of COLOUR, else 1."""
import subprocess
import sys
import time


def screenshot(output):
    """The output's pixels as bytes, 3 per pixel (red, green, blue)."""
    data = subprocess.run(["grim", "-t", "ppm", "-o", output, "-"], check=True,
                          stdout=subprocess.PIPE).stdout
    # P6, width, height, 255, each followed by one white space character.
    fields, start = [], 0
    while len(fields) < 4:
        while data[start:start + 1].isspace():
            start += 1
        end = start
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[start:end])
        start = end
    return data[start + 1:]


def holds(pixels, colour):
    """True when a pixel (at a multiple of 3 bytes) is the colour."""
    at = pixels.find(colour)
    while at != -1:
        if at % 3 == 0:
            return True
        at = pixels.find(colour, at + 1)
    return False


def rgb(text):
    if len(text) != 6:
        sys.exit("screen_watch: not a colour RRGGBB: " + text)
    return bytes.fromhex(text)


def main(argv):
    if len(argv) == 4 and argv[1] == "has":
        return 0 if holds(screenshot(argv[2]), rgb(argv[3])) else 1
    if len(argv) not in (4, 6) or (len(argv) == 6 and argv[4] != "--never"):
        sys.exit(__doc__)
    output, until, seconds = argv[1], rgb(argv[2]), float(argv[3])
    never = [rgb(c) for c in argv[5].split(",")] if len(argv) == 6 else []
    deadline = time.monotonic() + seconds
    plain, taken = 0, 0
    while time.monotonic() < deadline:
        pixels = screenshot(output)
        taken += 1
        for colour in never:
            if holds(pixels, colour):
                print("screen_watch: screenshot %d of %s holds %s" % (taken, output, colour.hex()))
                return 1
        plain = plain + 1 if pixels == until * (len(pixels) // 3) else 0
        if plain == 3:
            return 0
    print("screen_watch: %s was not all %s in 3 screenshots in a row (%d taken)" % (output, until.hex(), taken))
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
