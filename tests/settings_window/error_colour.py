#!/usr/bin/env python3
"""error_colour.py SHOT.png: prints how many pixels of the screenshot show the theme's error colour
(Adwaita's red text, #c01c28, and its blends with the window's light background). Exits 0 when
there are some, 1 when there are none. The preview's ribbon is never counted: its pens have no
blue at all."""
import sys

from ribbon_pixels import pixels


def main():
    _, _, rgb = pixels(sys.argv[1])
    count = sum(1 for r, g, b in zip(rgb[0::3], rgb[1::3], rgb[2::3]) if b >= 10 and r - g >= 60 and r - b >= 50)
    print(count)
    return 0 if count > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
