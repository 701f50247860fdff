#!/usr/bin/env python3
"""Draws the pictures of the sky view and the site check screens, beside this file:

needle.png       the direction arrow, pointing up from the centre of the view
ring-empty.png   the ring of the near state
ring-full.png    the ring of the aligned state
reticle.png      the mark of the centre of the view
turn-phone.png   the hint to hold the phone upright
sitecheck.png    the site check's picture: a clear and a blocked line of sight to two satellites
sitecheck-phone.png  the phone of the site check's animation, sweeping the sky

Pure Python (zlib and struct only), antialiased by distance; run it from any folder.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    """Straight RGBA pixels with 'over' compositing of antialiased shapes."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(fill) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, colour, coverage):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0.0:
            return
        r, g, b, a = colour
        sa = a / 255.0 * min(coverage, 1.0)
        d = self.px[y][x]
        da = d[3] / 255.0
        oa = sa + da * (1.0 - sa)
        if oa <= 0.0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = (c * sa + d[i] * da * (1.0 - sa)) / oa
        d[3] = oa * 255.0

    def shape(self, box, distance, colour):
        """Fills where the signed distance (pixels, negative inside) is below 0."""
        x0, y0, x1, y1 = (int(math.floor(box[0])) - 1, int(math.floor(box[1])) - 1,
                          int(math.ceil(box[2])) + 1, int(math.ceil(box[3])) + 1)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, colour, 0.5 - distance(x + 0.5, y + 0.5))

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(max(0, min(255, int(round(c)))) for p in row for c in p)
                       for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)


def rgba(text, alpha=255):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) + (alpha,)


def disc(c, cx, cy, r, colour):
    c.shape((cx - r, cy - r, cx + r, cy + r), lambda x, y: math.hypot(x - cx, y - cy) - r, colour)


def ring(c, cx, cy, r, width, colour):
    h = width / 2.0
    c.shape((cx - r - h, cy - r - h, cx + r + h, cy + r + h),
            lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - h, colour)


def segment(c, p, q, width, colour):
    """A round-capped stroke."""
    h = width / 2.0
    dx, dy = q[0] - p[0], q[1] - p[1]
    l2 = dx * dx + dy * dy or 1e-9

    def dist(x, y):
        t = max(0.0, min(1.0, ((x - p[0]) * dx + (y - p[1]) * dy) / l2))
        return math.hypot(x - p[0] - t * dx, y - p[1] - t * dy) - h

    c.shape((min(p[0], q[0]) - h, min(p[1], q[1]) - h, max(p[0], q[0]) + h,
             max(p[1], q[1]) + h), dist, colour)


def polygon(c, pts, colour, grow=0.0):
    """A filled polygon (any winding), optionally grown outwards by grow pixels."""

    def dist(x, y):
        d = 1e9
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1e-9)))
            d = min(d, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return (-d if inside else d) - grow

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    c.shape((min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow), dist, colour)


def rounded_rect(c, x0, y0, x1, y1, r, colour, width=None):
    """Filled, or outlined with the stroke width when given."""
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def dist(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
        return abs(d) - width / 2 if width else d

    g = width or 0
    c.shape((x0 - g, y0 - g, x1 + g, y1 + g), dist, colour)


def arc_points(cx, cy, r, start, end, steps=48):
    """Points of a circular arc; angles in degrees, clockwise on screen from the right."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


def polyline(c, pts, width, colour):
    for p, q in zip(pts, pts[1:]):
        segment(c, p, q, width, colour)


WHITE = rgba("#FFFFFF")
SHADOW = rgba("#061226", 110)
AMBER = rgba("#FFB21E")
GREEN = rgba("#2FD27A")
NAVY = rgba("#0B1F3A")


def needle():
    c = Canvas(512, 512)
    # Arrow in the upper half: its tail near the centre, its tip towards the edge.
    head = [(256, 34), (346, 150), (288, 150), (288, 196), (224, 196), (224, 150), (166, 150)]
    polygon(c, [(x + 3, y + 5) for x, y in head], SHADOW, grow=10)
    polygon(c, head, WHITE, grow=8)
    polygon(c, head, AMBER)
    c.save("needle.png")


def rings():
    c = Canvas(512, 512)
    ring(c, 256, 259, 200, 30, SHADOW)
    ring(c, 256, 256, 200, 18, rgba("#FFFFFF", 235))
    for k in range(24):  # ticks inside the ring
        a = math.radians(k * 15)
        p = (256 + 172 * math.cos(a), 256 + 172 * math.sin(a))
        q = (256 + 182 * math.cos(a), 256 + 182 * math.sin(a))
        segment(c, p, q, 5, rgba("#FFFFFF", 200))
    c.save("ring-empty.png")

    c = Canvas(512, 512)
    disc(c, 256, 256, 196, rgba("#2FD27A", 26))
    ring(c, 256, 259, 200, 40, SHADOW)
    ring(c, 256, 256, 200, 30, WHITE)
    ring(c, 256, 256, 200, 20, GREEN)
    c.save("ring-full.png")


def reticle():
    c = Canvas(256, 256)
    for colour, w, dy in ((SHADOW, 10, 2), (WHITE, 5, 0)):
        ring(c, 128, 128 + dy, 26, w, colour)
        for (p, q) in (((128, 60), (128, 92)), ((128, 164), (128, 196)),
                       ((60, 128), (92, 128)), ((164, 128), (196, 128))):
            segment(c, (p[0], p[1] + dy), (q[0], q[1] + dy), w, colour)
    disc(c, 128, 128, 4, WHITE)
    c.save("reticle.png")


def turn_phone():
    c = Canvas(480, 480)
    disc(c, 240, 240, 232, rgba("#0B1F3A", 215))
    # The phone lying in landscape, faint, and standing in portrait.
    rounded_rect(c, 80, 270, 300, 390, 18, rgba("#FFFFFF", 90), width=10)
    rounded_rect(c, 250, 90, 370, 330, 20, WHITE, width=12)
    disc(c, 310, 306, 8, WHITE)
    # A turning arrow from the landscape phone up to the portrait one.
    pts = arc_points(240, 250, 150, 200, 265)
    polyline(c, pts, 14, AMBER)
    tip = pts[-1]
    polygon(c, [(tip[0] + 30, tip[1]), (tip[0] - 12, tip[1] - 26), (tip[0] - 12, tip[1] + 26)],
            AMBER)
    c.save("turn-phone.png")


def sitecheck():
    w, h = 960, 540
    c = Canvas(w, h, fill=(0, 0, 0, 255))
    top, low = (0x3B, 0x7B, 0xD1), (0xBF, 0xDD, 0xF6)
    horizon = 400
    for y in range(h):
        t = min(1.0, y / horizon)
        col = [a + (b - a) * t for a, b in zip(top, low)] + [255.0]
        if y >= horizon:
            col = [0x6E, 0x8F, 0x4E, 255.0]
        for x in range(w):
            c.px[y][x] = list(col)
    # Clouds.
    for cx, cy, r in ((170, 110, 34), (210, 96, 44), (255, 112, 32), (700, 70, 28),
                      (735, 58, 36), (772, 72, 26)):
        disc(c, cx, cy, r, rgba("#FFFFFF", 200))
    # A building on the right and a tree line on the left of the horizon.
    rounded_rect(c, 600, 190, 760, horizon + 4, 4, rgba("#8C5A44"))
    for row in range(6):
        for col in range(4):
            x, y = 618 + col * 36, 210 + row * 30
            rounded_rect(c, x, y, x + 22, y + 18, 3, rgba("#F3E4B8"))
    for k in range(11):
        x = 30 + k * 44
        disc(c, x, horizon - 40 - 18 * math.sin(k * 1.7) ** 2, 46, rgba("#2E5E2E"))
    rounded_rect(c, 0, horizon - 40, 520, horizon + 6, 0, rgba("#2E5E2E"))
    # The phone of the animation stands where the dish will go: both lines of sight start at
    # its camera.
    eye = (480, 300)
    # Two satellites: the line of sight to the left one is clear, the right one is behind the
    # building.
    sats = ((250, 60, GREEN), (840, 130, rgba("#FF5A4E")))
    for sx, sy, colour in sats:
        dx, dy = sx - eye[0], sy - eye[1]
        n = math.hypot(dx, dy)
        for i in range(20, int(n) - 30, 26):
            a = (eye[0] + dx * i / n, eye[1] + dy * i / n)
            b = (eye[0] + dx * (i + 13) / n, eye[1] + dy * (i + 13) / n)
            segment(c, a, b, 7, colour)
        segment(c, (sx - 34, sy + 10), (sx - 12, sy + 3), 14, rgba("#5E86C4"))
        segment(c, (sx + 12, sy - 3), (sx + 34, sy - 10), 14, rgba("#5E86C4"))
        disc(c, sx, sy, 12, WHITE)
    # Marks: a tick by the clear line, a cross by the blocked one.
    disc(c, 300, 150, 30, GREEN)
    polyline(c, [(286, 151), (297, 162), (316, 139)], 8, WHITE)
    disc(c, 700, 110, 30, rgba("#FF5A4E"))
    segment(c, (689, 99), (711, 121), 8, WHITE)
    segment(c, (711, 99), (689, 121), 8, WHITE)
    c.save("sitecheck.png")


def sitecheck_phone():
    c = Canvas(220, 380)
    rounded_rect(c, 14, 14, 206, 366, 30, NAVY)
    rounded_rect(c, 14, 14, 206, 366, 30, WHITE, width=8)
    rounded_rect(c, 30, 44, 190, 320, 10, rgba("#7FB2EA"))
    rounded_rect(c, 30, 230, 190, 320, 0, rgba("#7E9A5A"))
    ring(c, 110, 150, 34, 7, WHITE)
    polygon(c, [(110, 64), (134, 96), (86, 96)], AMBER)
    disc(c, 110, 344, 9, rgba("#FFFFFF", 200))
    c.save("sitecheck-phone.png")


needle()
rings()
reticle()
turn_phone()
sitecheck()
sitecheck_phone()
