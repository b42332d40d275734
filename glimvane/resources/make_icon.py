#!/usr/bin/env python3
"""Makes glimvane.ico, the program's icon group: three images of one picture.

The picture is the demo in small: a field of horizontal black and white bands
(the source picture's lines) with a circle outline that shows in the opposite
colour on each band, inside a grey frame. The images are 32 x 32 in 2
colours, 32 x 32 in 16 colours and 16 x 16 in 16 colours; in the 16-colour
images the circle is blue and the frame dark grey.

Usage: make_icon.py            write glimvane.ico next to this script
       make_icon.py --check    exit 1 if the file differs from what it makes
"""
import pathlib
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK16, GREY16, BLUE16, WHITE16 = 0, 8, 12, 15
PALETTE2 = [(0, 0, 0), (255, 255, 255)]
BLACK2, WHITE2 = 0, 1


def picture(size, colours):
    """Palette index per pixel, rows top to bottom."""
    black, white = (BLACK2, WHITE2) if colours == 2 else (BLACK16, WHITE16)
    band = size // 8  # band height: 4 pixels at 32, 2 at 16
    rows = [[white if (y // band) % 2 == 0 else black] * size for y in range(size)]
    # The circle outline: pixels whose distance from the centre rounds to r.
    cx = cy = (size - 1) / 2
    r = size * 5 / 16
    for y in range(size):
        for x in range(size):
            if abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r) < size / 32 + 0.25:
                if colours == 2:
                    rows[y][x] = black if rows[y][x] == white else white
                else:
                    rows[y][x] = BLUE16
    frame = black if colours == 2 else GREY16
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = frame
    return rows


def image_bytes(size, colours):
    """One icon image: header (height doubled for the mask), palette, colour
    rows bottom-up, then an AND mask of zeros (fully opaque)."""
    bits = 1 if colours == 2 else 4
    palette = PALETTE2 if colours == 2 else PALETTE16
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    per_byte = 8 // bits
    rows = []
    for row in reversed(picture(size, colours)):
        packed = bytearray()
        for i in range(0, size, per_byte):
            value = 0
            for index in row[i:i + per_byte]:
                value = (value << bits) | index
            packed.append(value)
        rows.append(bytes(packed) + b"\0" * (-len(packed) % 4))
    mask_row = bytes(size // 8) + b"\0" * (-(size // 8) % 4)
    return header + colour_table + b"".join(rows) + mask_row * size


def icon_file():
    formats = [(32, 2), (32, 16), (16, 16)]
    images = [image_bytes(size, colours) for size, colours in formats]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, colours), data in zip(formats, images):
        bits = 1 if colours == 2 else 4
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    path = pathlib.Path(__file__).resolve().parent / "glimvane.ico"
    data = icon_file()
    if sys.argv[1:] == ["--check"]:
        if path.exists() and path.read_bytes() == data:
            return 0
        print("glimvane.ico differs from what make_icon.py makes", file=sys.stderr)
        return 1
    path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
