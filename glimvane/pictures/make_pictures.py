#!/usr/bin/env python3
"""Makes the two pictures that glimvane carries, as 24-bit uncompressed BMP files.

picture2.bmp (256 x 256), the source picture of the grey-map scaler: even rows
white, odd rows black, and two one-pixel circle outlines 95 pixels across in the
lower half, the left one white (visible on the black rows only), the right one
black (visible on the white rows only).

picture1.bmp (64 x 64), shown only: a white field with thin black freehand
curves, a vertical bar of three bands (192, 128, 0) in the lower middle and a
black dot to the right of the bar.

Usage: make_pictures.py            write both files next to this script
       make_pictures.py --check    exit 1 if the files differ from what it makes
"""
import pathlib
import struct
import sys

WHITE, BLACK = 255, 0

# Circle outlines of picture2: centre and radius (2 * 47 + 1 = 95 pixels across).
LEFT_CIRCLE = (66, 197, 47)   # drawn white
RIGHT_CIRCLE = (194, 193, 47)  # drawn black

# Freehand curves of picture1, as polylines through hand-placed points.
CURVES = [
    [(6, 10), (12, 6), (20, 9), (27, 15), (33, 12), (40, 7), (48, 9), (55, 14), (58, 20)],
    [(8, 30), (12, 24), (18, 22), (22, 27), (19, 33), (13, 35), (10, 40), (14, 46), (20, 48)],
    [(44, 24), (50, 22), (56, 27), (54, 34), (47, 36), (44, 42), (50, 47), (57, 45)],
]
BAR_LEFT, BAR_WIDTH = 29, 4
BAR_BANDS = [(42, 192), (48, 128), (54, 0)]  # (top row, grey); each band 6 rows
BAND_HEIGHT = 6
DOT = (38, 52)  # top-left of a 2 x 2 black dot


def bmp_bytes(grey_rows):
    """A 24-bit BMP file of grey pixels; grey_rows[y][x], row 0 at the top."""
    height, width = len(grey_rows), len(grey_rows[0])
    stride = (width * 3 + 3) & ~3
    pixel_bytes = bytearray()
    for row in reversed(grey_rows):  # BMP rows run bottom-up
        for grey in row:
            pixel_bytes += bytes((grey, grey, grey))
        pixel_bytes += bytes(stride - width * 3)
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixel_bytes), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixel_bytes),
                              3780, 3780, 0, 0)  # 3780 pixels per metre: 96 dots per inch
    return file_header + info_header + bytes(pixel_bytes)


def circle_outline(cx, cy, r):
    """The pixels of a one-pixel circle outline (midpoint algorithm, 8-connected)."""
    points = set()
    x, y, d = r, 0, 1 - r
    while y <= x:
        for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
            points.add((cx + px, cy + py))
        y += 1
        if d < 0:
            d += 2 * y + 1
        else:
            x -= 1
            d += 2 * (y - x) + 1
    return points


def line(x0, y0, x1, y1):
    """The pixels of a one-pixel line from (x0, y0) to (x1, y1) (Bresenham)."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        yield x0, y0
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def picture2():
    rows = [[WHITE if y % 2 == 0 else BLACK] * 256 for y in range(256)]
    for circle, grey in ((LEFT_CIRCLE, WHITE), (RIGHT_CIRCLE, BLACK)):
        for x, y in circle_outline(*circle):
            rows[y][x] = grey
    return rows


def picture1():
    rows = [[WHITE] * 64 for _ in range(64)]
    for curve in CURVES:
        for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
            for x, y in line(x0, y0, x1, y1):
                rows[y][x] = BLACK
    for top, grey in BAR_BANDS:
        for y in range(top, top + BAND_HEIGHT):
            for x in range(BAR_LEFT, BAR_LEFT + BAR_WIDTH):
                rows[y][x] = grey
    for y in range(DOT[1], DOT[1] + 2):
        for x in range(DOT[0], DOT[0] + 2):
            rows[y][x] = BLACK
    return rows


def main():
    here = pathlib.Path(__file__).resolve().parent
    files = {"picture1.bmp": bmp_bytes(picture1()), "picture2.bmp": bmp_bytes(picture2())}
    if sys.argv[1:] == ["--check"]:
        stale = [name for name, data in files.items()
                 if not (here / name).exists() or (here / name).read_bytes() != data]
        for name in stale:
            print(f"{name} differs from what make_pictures.py makes", file=sys.stderr)
        return 1 if stale else 0
    for name, data in files.items():
        (here / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
