#!/usr/bin/env python3
"""Finds a picture, pixel for pixel, on a screenshot.

    find_picture.py PICTURE.bmp SCREEN.rgb WIDTH HEIGHT

PICTURE is a 32-bit BMP as Save writes it: a fourth byte of 0xFF marks a pixel the cel never
painted, which the picture window draws over a checkerboard, so such pixels are not compared.
SCREEN is raw 8-bit RGB of WIDTH x HEIGHT. Prints the top-left corner and exits 0 when found."""
import struct
import sys


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bpp = struct.unpack_from("<iiHH", data, 18)
    if bpp != 32:
        sys.exit(f"{path}: {bpp} bits per pixel, not 32")
    rows = []
    for y in range(abs(height)):
        src = y if height < 0 else abs(height) - 1 - y  # bottom-up unless the height is negative
        at = offset + src * width * 4
        row = []
        for x in range(width):
            b, g, r, a = data[at + 4 * x : at + 4 * x + 4]
            row.append(None if a == 0xFF else bytes((r, g, b)))
        rows.append(row)
    return width, rows


def longest_run(row):
    best, start = (0, 0), None
    for x, p in enumerate(row + [None]):
        if p is not None and start is None:
            start = x
        elif p is None and start is not None:
            best = max(best, (x - start, start))
            start = None
    return best


def main():
    picture, screen_path, sw, sh = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    width, rows = read_bmp(picture)
    screen = open(screen_path, "rb").read()
    # The row with the longest painted run is looked for first; each hit is then checked whole.
    (length, x0), y0 = max((longest_run(r), y) for y, r in enumerate(rows))
    needle = b"".join(rows[y0][x0 : x0 + length])
    for sy in range(sh):
        line = screen[sy * sw * 3 : (sy + 1) * sw * 3]
        at = line.find(needle)
        while at >= 0:
            if at % 3 == 0:
                left, top = at // 3 - x0, sy - y0
                if left >= 0 and top >= 0 and left + width <= sw and top + len(rows) <= sh:
                    if all(
                        p is None
                        or screen[((top + y) * sw + left + x) * 3 : ((top + y) * sw + left + x) * 3 + 3] == p
                        for y, r in enumerate(rows)
                        for x, p in enumerate(r)
                    ):
                        print(f"+{left}+{top}")
                        return 0
            at = line.find(needle, at + 1)
    return 1


if __name__ == "__main__":
    sys.exit(main())
