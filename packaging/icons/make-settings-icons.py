#!/usr/bin/env python3
"""Draws the settings window's icons for the hicolor theme: the saver's icon (the ribbon on a black
rounded square, scripts/make-hicolor-icons.py) with a light cog in its lower right corner, the sign
that GNOME's settings applications carry, so that the window and the saver it sets are told apart
in a menu, a dock and a software centre.

    make-settings-icons.py OUTPUT_FOLDER

Writes OUTPUT_FOLDER/NxN.png for each size of the saver's icons (8-bit RGBA). Only the standard
library is used."""
import importlib.util
import math
import os
import sys

sys.dont_write_bytecode = True  # nothing left in the source tree

here = os.path.dirname(os.path.abspath(__file__))
scripts = os.path.join(here, "..", "..", "scripts")
sys.path.insert(0, scripts)
found = importlib.util.spec_from_file_location("hicolor", os.path.join(scripts, "make-hicolor-icons.py"))
hicolor = importlib.util.module_from_spec(found)
found.loader.exec_module(hicolor)
from ribbon_figure import inside_rounded_square, png_bytes  # noqa: E402

SUBSAMPLES = 4
TEETH = 8
COG = (222, 221, 218)   # GNOME's light grey
EDGE = (36, 31, 49)     # GNOME's dark, around the cog so that it stands off the ribbon


def cog_shape(size):
    """Centre, outer radius, root radius of the teeth, hole radius and edge width, in pixels."""
    radius = max(4.0, 0.25 * size)
    edge = max(1.0, size / 48.0)
    centre = size - radius - edge - 0.06 * size
    return centre, radius, radius * 0.74, radius * 0.36, edge


def cog_distance(x, y, size):
    """How far outside the cog's rim a point lies (0 or less: on the cog or in its hole), and
    whether it is in the hole."""
    centre, outer, root, hole, _ = cog_shape(size)
    dx, dy = x - centre, y - centre
    r = math.hypot(dx, dy)
    # Square teeth: the rim is at `outer` over half of each tooth's angle, at `root` between.
    tooth = math.cos(TEETH * math.atan2(dy, dx)) > 0.0
    return r - (outer if tooth else root), r < hole


def render(size):
    rows = hicolor.render(size)
    _, _, _, _, edge = cog_shape(size)
    samples = SUBSAMPLES * SUBSAMPLES
    for py in range(size):
        for px in range(size):
            cog = ring = inside = 0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = px + (sx + 0.5) / SUBSAMPLES
                    y = py + (sy + 0.5) / SUBSAMPLES
                    if not inside_rounded_square(x, y, size):
                        continue
                    inside += 1
                    d, in_hole = cog_distance(x, y, size)
                    if in_hole or 0.0 < d <= edge:
                        ring += 1
                    elif d <= 0.0:
                        cog += 1
            if cog == 0 and ring == 0:
                continue
            r, g, b, a = rows[py][px]
            rest = inside - cog - ring
            # The square's samples that the cog leaves show the ribbon's colour as before.
            colour = [(c * rest + k * cog + e * ring) / inside for c, k, e in zip((r, g, b), COG, EDGE)]
            rows[py][px] = tuple(round(c) for c in colour) + (round(255 * inside / samples),)
    return rows


def main(arguments):
    if len(arguments) != 1:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(arguments[0], exist_ok=True)
    for size in sorted(hicolor.SHAPES):
        with open(os.path.join(arguments[0], f"{size}x{size}.png"), "wb") as out:
            out.write(png_bytes(render(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
