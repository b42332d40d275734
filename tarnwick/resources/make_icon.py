#!/usr/bin/env python3
"""Writes tarnwick.ico: icon group of a 16 x 16 and a 32 x 32 image, 16 colours.

The picture is a white sine wave on a navy square with a red dot,
drawn procedurally so the icon can be regenerated exactly:
    python3 make_icon.py > tarnwick.ico
"""
import math
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
NAVY, GREY, RED, WHITE = 4, 8, 9, 15


def picture(size):
    """Palette index per pixel, rows top to bottom."""
    rows = [[NAVY] * size for _ in range(size)]
    for x in range(size):
        rows[0][x] = rows[size - 1][x] = GREY
        rows[x][0] = rows[x][size - 1] = GREY
    for x in range(1, size - 1):
        y = round((size - 1) / 2 - (size / 4) * math.sin(2 * math.pi * x / (size - 2)))
        rows[y][x] = WHITE
        if size >= 32 and y + 1 < size - 1:
            rows[y + 1][x] = WHITE
    c = size * 3 // 4
    r = max(1, size // 10)
    for y in range(size):
        for x in range(size):
            if (x - c) ** 2 + (y - size // 4) ** 2 <= r * r:
                rows[y][x] = RED
    return rows


def image_bytes(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    rows = picture(size)
    xor_rows = []
    for row in reversed(rows):  # bottom-up
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        xor_rows.append(packed + b"\0" * (-len(packed) % 4))
    and_row = b"\0" * (size // 8) + b"\0" * (-(size // 8) % 4)  # fully opaque
    return header + palette + b"".join(xor_rows) + and_row * size


def main():
    images = [image_bytes(16), image_bytes(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    sys.stdout.buffer.write(out + b"".join(images))


if __name__ == "__main__":
    main()
