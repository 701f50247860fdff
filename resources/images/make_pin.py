#!/usr/bin/env python3
"""Draws the main screen's draggable pin (pin.png): a red map pin with a white centre and a soft
shadow under its point.

The point lies 16% of the picture's height above its bottom edge: the main screen drops the spot
that lies there when the finger holds the pin. Pure Python (zlib and struct only); run it from
any folder to rewrite pin.png beside it.
"""
import math
import os
import struct
import zlib

W, H = 120, 170
SAMPLES = 4  # per axis, for the edges' coverage

HEAD = (60.0, 52.0)  # centre of the round head
RADIUS = 44.0
TIP = (60.0, H * 0.84)  # the point
HOLE = 16.0
RED = (0xD9, 0x30, 0x25)
DARK_RED = (0x9E, 0x1B, 0x14)
WHITE = (0xFF, 0xFF, 0xFF)


def in_pin(x, y):
    """The head and the two tangents from the tip to it."""
    hx, hy = HEAD
    if (x - hx) ** 2 + (y - hy) ** 2 <= RADIUS ** 2:
        return True
    tx, ty = TIP
    d = ty - hy
    # The cone starts where its sides touch the head.
    if y < hy + RADIUS * RADIUS / d or y > ty:
        return False
    half_angle = math.asin(RADIUS / d)
    # Distance from the axis allowed at this height along the cone from the tip.
    return abs(x - tx) <= (ty - y) * math.tan(half_angle)


def shade(x, y):
    """Darker towards the lower right, for a little depth."""
    t = max(0.0, min(1.0, ((x - HEAD[0]) + (y - HEAD[1])) / (2.4 * RADIUS) + 0.5))
    return tuple(a + (b - a) * t * 0.55 for a, b in zip(RED, DARK_RED))


pixels = []
for py in range(H):
    row = []
    for px in range(W):
        inside = 0
        hole = 0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                x = px + (sx + 0.5) / SAMPLES
                y = py + (sy + 0.5) / SAMPLES
                if in_pin(x, y):
                    inside += 1
                    if (x - HEAD[0]) ** 2 + (y - HEAD[1]) ** 2 <= HOLE ** 2:
                        hole += 1
        n = SAMPLES * SAMPLES
        cover = inside / n
        # The shadow: a soft ellipse centred on the tip, under the pin.
        ex = (px + 0.5 - TIP[0]) / 24.0
        ey = (py + 0.5 - TIP[1]) / 7.0
        shadow = max(0.0, 1.0 - math.sqrt(ex * ex + ey * ey)) * 0.45
        if cover > 0.0:
            base = shade(px + 0.5, py + 0.5)
            w = hole / inside
            colour = tuple(b + (c - b) * w for b, c in zip(base, WHITE))
            alpha = cover + shadow * (1.0 - cover)
            mix = cover / alpha
            colour = tuple(c * mix for c in colour)
            row.append((colour, alpha))
        else:
            row.append(((0, 0, 0), shadow))
    pixels.append(row)

raw = b"".join(
    b"\x00" + b"".join(bytes((round(c[0]), round(c[1]), round(c[2]), round(a * 255)))
                       for c, a in row)
    for row in pixels)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pin.png"), "wb") as f:
    f.write(png)
