#!/usr/bin/env python3
"""Draws the splash picture (splash.png): a dish aimed at a satellite and the name "Dovrel".

Pure Python (zlib and struct only); run it from any folder to rewrite splash.png beside it.
"""
import math
import os
import struct
import zlib

W, H = 540, 960
TOP, BOTTOM = (0x0B, 0x1F, 0x3A), (0x17, 0x3B, 0x66)

pixels = []
for y in range(H):
    t = y / (H - 1)
    row = [tuple(a + (b - a) * t for a, b in zip(TOP, BOTTOM))] * W
    pixels.append(list(row))


def blend(x, y, colour, coverage):
    if 0 <= x < W and 0 <= y < H and coverage > 0.0:
        c = min(coverage, 1.0)
        old = pixels[y][x]
        pixels[y][x] = tuple(o + (n - o) * c for o, n in zip(old, colour))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def segment(p, q, width, colour):
    """A round-capped stroke from p to q, antialiased by distance."""
    r = width / 2.0
    x0, x1 = int(min(p[0], q[0]) - r - 1), int(max(p[0], q[0]) + r + 2)
    y0, y1 = int(min(p[1], q[1]) - r - 1), int(max(p[1], q[1]) + r + 2)
    dx, dy = q[0] - p[0], q[1] - p[1]
    length2 = dx * dx + dy * dy or 1e-9
    for y in range(y0, y1):
        for x in range(x0, x1):
            px, py = x + 0.5 - p[0], y + 0.5 - p[1]
            t = max(0.0, min(1.0, (px * dx + py * dy) / length2))
            d = math.hypot(px - t * dx, py - t * dy)
            blend(x, y, colour, r + 0.5 - d)


def polyline(points, width, colour):
    for p, q in zip(points, points[1:]):
        segment(p, q, width, colour)


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Points of an elliptic arc, angles in degrees, counter-clockwise on screen."""
    out = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


def ellipse(c, u, v, a, b, colour):
    """A filled ellipse with semi-axis a along unit v and b along unit u."""
    reach = max(a, b) + 2
    for y in range(int(c[1] - reach), int(c[1] + reach)):
        for x in range(int(c[0] - reach), int(c[0] + reach)):
            px, py = x + 0.5 - c[0], y + 0.5 - c[1]
            s, t = (px * v[0] + py * v[1]) / a, (px * u[0] + py * u[1]) / b
            k = math.hypot(s, t)
            # distance to the edge, roughly, in pixels along the shorter axis
            blend(x, y, colour, (1.0 - k) * min(a, b) + 0.5)


# The satellite, with its solar panels.
sat = (410.0, 230.0)
panel = hex_colour("#7FA7D9")
segment((sat[0] - 70, sat[1] - 40), (sat[0] - 22, sat[1] - 12), 18, panel)
segment((sat[0] + 22, sat[1] + 12), (sat[0] + 70, sat[1] + 40), 18, panel)
segment((sat[0] - 8, sat[1] + 12), (sat[0] + 8, sat[1] - 12), 30, hex_colour("#E9EEF5"))

# The dish faces the satellite: u from the dish towards it, v along the rim.
centre = (230.0, 470.0)
ux, uy = sat[0] - centre[0], sat[1] - centre[1]
n = math.hypot(ux, uy)
u = (ux / n, uy / n)
v = (-u[1], u[0])
lnb = (centre[0] + u[0] * 120, centre[1] + u[1] * 120)

# Beam: dashes from the feed to the satellite.
amber = hex_colour("#F5B942")
beam = math.hypot(sat[0] - lnb[0], sat[1] - lnb[1]) - 40
for i in range(0, int(beam), 22):
    a = (lnb[0] + u[0] * (i + 14), lnb[1] + u[1] * (i + 14))
    b = (lnb[0] + u[0] * (i + 24), lnb[1] + u[1] * (i + 24))
    segment(a, b, 5, amber)

# Mast and bracket behind the dish.
steel = hex_colour("#9AA9BA")
back = (centre[0] - u[0] * 30, centre[1] - u[1] * 30)
segment(back, (196, 560), 14, steel)
segment((196, 520), (196, 730), 16, steel)
segment((150, 734), (242, 734), 10, steel)

# The reflector: rim, face and a lighter centre.
ellipse(centre, u, v, 134, 58, hex_colour("#B8C4D2"))
ellipse(centre, u, v, 126, 50, hex_colour("#E6ECF3"))
ellipse((centre[0] + u[0] * 6, centre[1] + u[1] * 6), u, v, 70, 26, hex_colour("#F7FAFD"))

# Feed arm and LNB at the focus.
rim = (centre[0] + v[0] * 112, centre[1] + v[1] * 112)
segment(rim, lnb, 9, steel)
segment((lnb[0] - u[0] * 8, lnb[1] - u[1] * 8), (lnb[0] + u[0] * 14, lnb[1] + u[1] * 14), 22,
        hex_colour("#4A5666"))

# The name, in a stroke lettering of our own. Letter boxes: cap height 84, x-height 60.
white = hex_colour("#FFFFFF")
cap, xh, stroke, base = 84.0, 60.0, 12.0, 870.0


def letters(x):
    """Each letter as polylines at pen position x; returns (polylines, advance)."""
    r = xh / 2
    return {
        "D": ([[(x, base), (x, base - cap), (x + 22, base - cap)] +
               arc(x + 22, base - cap / 2, cap * 0.48, cap / 2, 90, -90) +
               [(x + 22, base), (x, base)]], 22 + cap * 0.48),
        "o": ([arc(x + r * 0.9, base - r, r * 0.9, r, 0, 360, 40)], r * 1.8),
        "v": ([[(x, base - xh), (x + xh * 0.4, base), (x + xh * 0.8, base - xh)]], xh * 0.8),
        "r": ([[(x, base), (x, base - xh)],
               arc(x + r * 0.95, base - xh * 0.45, r * 0.95, xh * 0.45, 180, 60, 16)],
              r * 1.45),
        "e": ([[(x, base - r), (x + r * 1.8, base - r)] +
               arc(x + r * 0.9, base - r, r * 0.9, r, 0, 320, 40)], r * 1.8),
        "l": ([[(x, base - cap * 1.05), (x, base)]], 0.0),
    }


gap = 26.0
width = sum(letters(0)[ch][1] for ch in "Dovrel") + gap * 5
pen = (W - width) / 2
for ch in "Dovrel":
    lines, advance = letters(pen)[ch]
    for line in lines:
        polyline(line, stroke, white)
    pen += advance + gap

raw = b"".join(b"\x00" + bytes(int(round(c)) for p in row for c in p) for row in pixels)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "splash.png"), "wb") as f:
    f.write(png)
