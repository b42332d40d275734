"""Runs the fountain example for a short while and checks what it made.

- one PNG per frame, each a valid 8-bit RGB image of the requested size
  (signature, chunk CRCs, IHDR), and nothing else in the directory;
- a report line per frame with quads == live particles;
- the live count rising by exactly the spawn rate while no particle can have
  reached the end of its life, then staying between the counts that the
  shortest and the longest life allow;
- pixels drawn in every frame, the report's lit-pixel count equal to what
  an independent decoder (zlib + the PNG filters, here) finds in the file,
  more pixels at the end than at the start, the spray centred left to right,
  and every lit pixel's blue >= green >= red, as the water-blue colour ramp
  gives (a mixed-up channel order in the packed colour word breaks that).

Usage: check_fountain.py <fountain executable> <work directory>
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

FRAMES, WIDTH, HEIGHT = 64, 160, 120
DT = 1.0 / 30.0

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def read_png(path):
    """Returns (width, height, rows of RGB bytes) of an 8-bit RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, ihdr, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in chunk %r" % kind)
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if ihdr is None or ihdr[2:] != (8, 2, 0, 0, 0):
        raise ValueError("not 8-bit RGB, non-interlaced: %r" % (ihdr,))
    width, height = ihdr[0], ihdr[1]
    raw, stride, bpp = zlib.decompress(idat), width * 3, 3
    if len(raw) != height * (stride + 1):
        raise ValueError("image data of %d bytes" % len(raw))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 0:
                predictor = 0
            elif kind == 1:
                predictor = a
            elif kind == 2:
                predictor = b
            elif kind == 3:
                predictor = (a + b) // 2
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            else:
                raise ValueError("filter type %d" % kind)
            line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main():
    program, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    frames_dir = os.path.join(work, "frames")
    run = subprocess.run([program, "--frames", str(FRAMES), "--size", "%dx%d" % (WIDTH, HEIGHT),
                          "--out", frames_dir], stdout=subprocess.PIPE, text=True, check=True)
    lines = run.stdout.splitlines()
    header = re.match(r"fountain: (\d+) frames .* pool (\d+), (\d+) new per frame, "
                      r"life ([\d.]+) to ([\d.]+) s$", lines[0])
    check(header is not None, "header line: %r" % lines[0])
    pool, per_frame = int(header.group(2)), int(header.group(3))
    life_min, life_max = float(header.group(4)), float(header.group(5))

    report = []
    for line in lines[1:]:
        m = re.match(r"frame (\d+) live (\d+) quads (\d+) pixels (\d+)$", line)
        check(m is not None, "report line: %r" % line)
        report.append(tuple(int(g) for g in m.groups()))
    check([r[0] for r in report] == list(range(1, FRAMES + 1)), "one report line per frame")
    check(sorted(os.listdir(frames_dir)) == ["frame-%04d.png" % n for n in range(1, FRAMES + 1)],
          "one PNG per frame and nothing else")
    check(all(quads == live for _, live, quads, _ in report), "quads drawn == live particles")

    # Rising: nobody can die before life_min; spawned particles all start.
    rising_until = math.floor(life_min / DT) - 1
    steady_from = math.ceil(life_max / DT) + 2
    check(steady_from < FRAMES and per_frame * (steady_from + 1) <= pool, "test covers steady frames")
    for frame, live, _, _ in report:
        if frame <= rising_until:
            check(live == per_frame * frame, "frame %d: %d live, expected %d" % (frame, live, per_frame * frame))
        elif frame >= steady_from:
            low, high = per_frame * rising_until, per_frame * (steady_from - 1)
            check(low <= live <= high, "frame %d: %d live, outside steady %d..%d" % (frame, live, low, high))

    check(all(pixels > 0 for _, _, _, pixels in report), "pixels drawn in every frame")
    check(report[-1][3] > 2 * report[3][3], "more pixels when the fountain is full than at frame 4")

    for frame in (1, FRAMES // 4, FRAMES // 2, FRAMES):
        path = os.path.join(frames_dir, "frame-%04d.png" % frame)
        try:
            width, height, rows = read_png(path)
        except ValueError as error:
            check(False, "%s: %s" % (path, error))
            continue
        check((width, height) == (WIDTH, HEIGHT), "%s is %dx%d" % (path, width, height))
        lit, sum_x, ordered, bluish = 0, 0, True, False
        for row in rows:
            for x in range(width):
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                if r | g | b:
                    lit += 1
                    sum_x += x
                    ordered = ordered and b >= g >= r
                    bluish = bluish or b - r >= 64
        check(lit == report[frame - 1][3], "%s: %d lit pixels, report says %d" % (path, lit, report[frame - 1][3]))
        check(ordered, "%s: lit pixels are not water blue (blue >= green >= red)" % path)
        # Fresh spray is near white; older drops are deep blue.
        check(bluish or frame < FRAMES // 4, "%s: no deep blue pixel" % path)
        if lit:
            centre = sum_x / lit / width
            check(0.4 < centre < 0.6, "%s: spray centred at %.2f of the width" % (path, centre))

    if failures:
        sys.exit(1)
    print("fountain: %d frames, live %d -> %d, %d lit pixels in the last frame" %
          (FRAMES, report[0][1], report[-1][1], report[-1][3]))


if __name__ == "__main__":
    main()
