#!/usr/bin/env python3
"""Draws the program's images into resources/ as RGBA PNG files.

The images are pixel art (buttons, tab icons, logo) or simple shapes drawn
with 4x4 supersampling (program icon), so the script needs nothing beyond the
Python standard library. The PNG files it writes are committed; run it again
only to change an image.
"""
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)


def from_art(art, palette):
    rows = [line for line in art.strip("\n").split("\n")]
    return [[palette.get(c, CLEAR) for c in row] for row in rows]


INK = {"#": (40, 40, 48, 255)}

SHARP = """
..............
....#....#....
....#....#....
....#....#....
..##########..
..##########..
....#....#....
....#....#....
..##########..
..##########..
....#....#....
....#....#....
....#....#....
..............
"""

FLAT = """
..............
....##........
....##........
....##........
....##........
....##........
....##.###....
....######....
....##...##...
....##...##...
....##..##....
....##.##.....
....####......
..............
"""

MUL2 = """
..............
..............
..............
........####..
.......##..##.
..##..##...##.
...####...##..
....##...##...
...####.##....
..##..#######.
..............
..............
..............
..............
"""

DIV2 = """
..............
..............
..............
..##...##.##..
.###..##.#..#.
..##..##....#.
..##..#....#..
..##.##...#...
..##.##..#....
.#####...####.
..............
..............
..............
..............
"""

SPEAKER = """
..............
......o.......
.....oo.......
....oyo...w...
ooooyyo....w..
oyyyyyo.w...w.
oyyyyyo..w..w.
oyyyyyo..w..w.
oyyyyyo.w...w.
ooooyyo....w..
....oyo...w...
.....oo.......
......o.......
..............
"""

HORN_ON = {"o": (96, 72, 0, 255), "y": (255, 214, 0, 255), "w": (226, 150, 0, 255)}
HORN_OFF = {"o": (88, 88, 88, 255), "y": (172, 172, 172, 255)}  # no sound lines

# 5 x 7 capitals for the logo.
FONT = {
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
}


def logo():
    w, h = 80, 20
    bg, edge, text, wave = (24, 28, 40, 255), (90, 110, 150, 255), (240, 240, 240, 255), (110, 220, 90, 255)
    px = [[bg for _ in range(w)] for _ in range(h)]
    for x in range(w):
        px[0][x] = edge
        px[h - 1][x] = edge
    for y in range(h):
        px[y][0] = edge
        px[y][w - 1] = edge
    for c in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        px[c[1]][c[0]] = CLEAR
    # A small saw-like wave on the left, then the name in doubled 5 x 7 letters.
    import math
    for x in range(3, 15):
        y = int(round(10 - 6 * math.sin((x - 3) / 11.0 * 2 * math.pi) * (1 - (x - 3) / 16.0)))
        px[y][x] = wave
        px[min(h - 2, y + 1)][x] = wave
    x0 = 17
    for ch in "VORLAK":
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, c in enumerate(line):
                if c == "#":
                    for dy in range(2):
                        for dx in range(2):
                            px[3 + gy * 2 + dy][x0 + gx * 2 + dx] = text
        x0 += 10
    return w, h, px


def icon(size):
    """Rounded dark square with a decaying green wave: a short sound."""
    import math
    ss = 4
    n = size * ss
    radius = n * 0.22
    acc = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    line_w = max(1.0, n * 0.055)
    samples = []
    for i in range(n * 4):
        t = i / float(n * 4 - 1)
        x = n * 0.12 + t * n * 0.76
        y = n * 0.5 - n * 0.32 * math.exp(-3.0 * t) * math.sin(t * 2 * math.pi * 3.5)
        samples.append((x, y))
    # distance to the wave polyline (sampled densely)
    nearby = samples[:: max(1, len(samples) // (n * 2))]
    reach = (line_w / 2) ** 2

    def on_wave_small(sx, cx, cy):
        return min((cx - x) ** 2 + (cy - y) ** 2 for x, y in nearby) <= reach

    # The same test for the large sizes: per column, only the samples within reach in x.
    columns = []
    if size > 48:
        for sx in range(n):
            cx = sx + 0.5
            columns.append([(x, y) for x, y in nearby if (cx - x) ** 2 <= reach])

    def on_wave_large(sx, cx, cy):
        return any((cx - x) ** 2 + (cy - y) ** 2 <= reach for x, y in columns[sx])

    on_wave = on_wave_small if size <= 48 else on_wave_large
    for sy in range(n):
        for sx in range(n):
            cx, cy = sx + 0.5, sy + 0.5
            # rounded square mask
            dx = max(radius - cx, 0, cx - (n - radius))
            dy = max(radius - cy, 0, cy - (n - radius))
            if dx * dx + dy * dy > radius * radius:
                continue
            col = (30 + int(30 * cy / n), 44 + int(20 * cy / n), 78 + int(40 * cy / n))
            if abs(cy - n * 0.5) < max(0.5, n * 0.01):
                col = (70, 86, 130)
            if on_wave(sx, cx, cy):
                col = (120, 236, 96)
            a = acc[sy // ss][sx // ss]
            a[0] += col[0]
            a[1] += col[1]
            a[2] += col[2]
            a[3] += 1
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b, cnt = acc[y][x]
            if cnt == 0:
                row.append(CLEAR)
            else:
                row.append((int(r / cnt), int(g / cnt), int(b / cnt), int(255 * cnt / (ss * ss))))
        px.append(row)
    return px


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    images = {
        "sharp.png": from_art(SHARP, INK),
        "flat.png": from_art(FLAT, INK),
        "mul2.png": from_art(MUL2, INK),
        "div2.png": from_art(DIV2, INK),
        "hornon.png": from_art(SPEAKER, HORN_ON),
        "hornoff.png": from_art(SPEAKER, HORN_OFF),
    }
    for name, px in images.items():
        assert len(px) == 14 and all(len(r) == 14 for r in px), name
        write_png(os.path.join(out, name), 14, 14, px)
    w, h, px = logo()
    write_png(os.path.join(out, "vorlaklogo.png"), w, h, px)
    for size in (16, 32, 48):
        write_png(os.path.join(out, "icon%d.png" % size), size, size, icon(size))
    write_theme_icons(os.path.join(out, "icons"))


# The program icon at the sizes a desktop's icon theme asks for (installed into hicolor).
THEME_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_theme_icons(folder):
    os.makedirs(folder, exist_ok=True)
    for size in THEME_ICON_SIZES:
        write_png(os.path.join(folder, "kestrune-%d.png" % size), size, size, icon(size))


if __name__ == "__main__":
    main()
