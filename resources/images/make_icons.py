#!/usr/bin/env python3
"""Draws the main screen's map button icons, white on transparent so that a layout tints them:
icon_layers.png (map type), icon_locate.png (centre on the location fix) and icon_angles.png (the
dish's pointing angles).

Pure Python (zlib and struct only); run it from any folder to rewrite the icons beside it.
"""
import math
import os
import struct
import zlib

SIZE = 96
SAMPLES = 4  # per axis, for the edges' coverage


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke(points, width):
    """Inside a polyline of round-capped segments."""
    def inside(x, y):
        return any(distance_to_segment(x, y, *points[i], *points[i + 1]) <= width / 2
                   for i in range(len(points) - 1))
    return inside


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= width / 2


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) <= radius


def rhombus(cx, cy, rx, ry):
    return lambda x, y: abs(x - cx) / rx + abs(y - cy) / ry <= 1.0


def arc(cx, cy, radius, width, start, end):
    """A ring between two angles, degrees counter-clockwise from east (y grows downwards)."""
    def inside(x, y):
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360.0
        return start <= angle <= end and abs(math.hypot(x - cx, y - cy) - radius) <= width / 2
    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def write(name, shape):
    rows = []
    for py in range(SIZE):
        row = bytearray(b"\x00")
        for px in range(SIZE):
            hits = sum(shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                       for sy in range(SAMPLES) for sx in range(SAMPLES))
            row += bytes((255, 255, 255, round(255 * hits / SAMPLES ** 2)))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as f:
        f.write(png)


# Two sheets of a map, one over the other.
top = rhombus(48, 38, 34, 18)
lower = minus(rhombus(48, 58, 34, 18), rhombus(48, 38, 40, 24))
write("icon_layers.png", union(top, minus(lower, rhombus(48, 58, 26, 11))))

# A crosshair round a dot.
write("icon_locate.png", union(ring(48, 48, 26, 8), disc(48, 48, 10),
                               stroke([(48, 6), (48, 20)], 8), stroke([(48, 76), (48, 90)], 8),
                               stroke([(6, 48), (20, 48)], 8), stroke([(76, 48), (90, 48)], 8)))

# An angle measured from the horizon: two arms and the arc between them.
corner = (16, 78)
arm = (16 + 70 * math.cos(math.radians(38)), 78 - 70 * math.sin(math.radians(38)))
write("icon_angles.png", union(stroke([(16, 78), (86, 78)], 8), stroke([corner, arm], 8),
                               arc(16, 78, 42, 6, 0, 38), disc(arm[0], arm[1], 9)))
