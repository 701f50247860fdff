#!/usr/bin/env python3
"""Draws the pictures of the tools and orientation screens into the folder of this script.

Pure Python (zlib and struct only), like make_splash.py; run it from any folder to rewrite the
pictures. Shapes are antialiased by their distance to the pixel centre. Icons are white on
transparent, so the layouts tint them; the dials carry their own colours.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

NAVY = (0x0B, 0x1F, 0x3A)
BLUE = (0x1F, 0x6F, 0xB2)
SKY = (0x6F, 0xB7, 0xF0)
ORANGE = (0xF5, 0x9E, 0x1B)
RED = (0xE0, 0x3C, 0x31)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x9A, 0xA8, 0xB8)
LIGHT = (0xE6, 0xEC, 0xF2)


class Picture:
    """Straight RGBA pixels as floats; shapes are blended over with their coverage."""

    def __init__(self, size):
        self.w = self.h = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def blend(self, x, y, colour, coverage, alpha=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = max(0.0, min(coverage, 1.0)) * alpha
        if a <= 0.0:
            return
        r, g, b, da = self.px[y][x]
        out = a + da * (1.0 - a)
        if out <= 0.0:
            return
        mix = [(c * a + o * da * (1.0 - a)) / out for c, o in zip(colour, (r, g, b))]
        self.px[y][x] = (mix[0], mix[1], mix[2], out)

    def fill(self, box, distance, colour, alpha=1.0):
        """Covers the pixels of box (x0, y0, x1, y1) by a signed distance function."""
        x0, y0, x1, y1 = (int(math.floor(box[0])) - 1, int(math.floor(box[1])) - 1,
                          int(math.ceil(box[2])) + 2, int(math.ceil(box[3])) + 2)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                d = distance(x + 0.5, y + 0.5)
                if d < 0.5:
                    self.blend(x, y, colour, 0.5 - d, alpha)

    def disc(self, c, r, colour, alpha=1.0):
        self.fill((c[0] - r, c[1] - r, c[0] + r, c[1] + r),
                  lambda x, y: math.hypot(x - c[0], y - c[1]) - r, colour, alpha)

    def ring(self, c, r, width, colour, alpha=1.0):
        o = r + width / 2
        self.fill((c[0] - o, c[1] - o, c[0] + o, c[1] + o),
                  lambda x, y: abs(math.hypot(x - c[0], y - c[1]) - r) - width / 2, colour, alpha)

    def segment(self, p, q, width, colour, alpha=1.0):
        r = width / 2
        dx, dy = q[0] - p[0], q[1] - p[1]
        l2 = dx * dx + dy * dy or 1e-9

        def d(x, y):
            t = max(0.0, min(1.0, ((x - p[0]) * dx + (y - p[1]) * dy) / l2))
            return math.hypot(x - p[0] - t * dx, y - p[1] - t * dy) - r

        self.fill((min(p[0], q[0]) - r, min(p[1], q[1]) - r, max(p[0], q[0]) + r,
                   max(p[1], q[1]) + r), d, colour, alpha)

    def polyline(self, points, width, colour, alpha=1.0):
        for p, q in zip(points, points[1:]):
            self.segment(p, q, width, colour, alpha)

    def arc(self, c, r, a0, a1, width, colour, alpha=1.0, steps=48):
        """Angles in degrees, clockwise from the top, as a compass reads them."""
        pts = [at(c, r, a0 + (a1 - a0) * i / steps) for i in range(steps + 1)]
        self.polyline(pts, width, colour, alpha)

    def polygon(self, points, colour, alpha=1.0):
        n = len(points)

        def d(x, y):
            best = 1e9
            inside = False
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
                best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
                if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                    inside = not inside
            return -best if inside else best

        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.fill((min(xs), min(ys), max(xs), max(ys)), d, colour, alpha)

    def rounded_rect(self, box, radius, colour, alpha=1.0):
        x0, y0, x1, y1 = box
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius

        self.fill(box, d, colour, alpha)

    def save(self, name):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for r, g, b, a in row:
                raw += bytes((round(r), round(g), round(b), round(a * 255)))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png)
        print("wrote", name + ".png")


def at(c, r, degrees):
    """The point at distance r from c, degrees clockwise from the top."""
    a = math.radians(degrees)
    return (c[0] + r * math.sin(a), c[1] - r * math.cos(a))


def curved_arrow(pic, c, r, start, end, width, head, colour):
    """An arc from start to end (degrees clockwise from the top) ending in a head at end."""
    turn = math.degrees(2 * math.asin(head / (2 * r)))
    base_angle = end - turn if end > start else end + turn
    pic.arc(c, r, start, base_angle, width, colour, steps=60)
    tip, base = at(c, r, end), at(c, r, base_angle)
    dx, dy = tip[0] - base[0], tip[1] - base[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * head * 0.55, dx / length * head * 0.55
    pic.polygon([tip, (base[0] + nx, base[1] + ny), (base[0] - nx, base[1] - ny)], colour)


def icon_plumb():
    p = Picture(192)
    p.segment((96, 18), (96, 92), 8, WHITE)
    p.disc((96, 18), 10, WHITE)
    p.polygon([(60, 96), (132, 96), (96, 176)], WHITE)
    p.disc((96, 104), 36, WHITE)
    p.save("tool_plumb")


def icon_compass():
    p = Picture(192)
    c = (96, 96)
    p.ring(c, 76, 12, WHITE)
    p.polygon([at(c, 56, 40), at(c, 14, 130), at(c, 56, 220), at(c, 14, 310)], WHITE)
    p.disc(c, 9, NAVY)
    p.save("tool_compass")


def satellite(p, c, s, colour):
    """A satellite turned by 45 degrees: body, two solar panels on their struts and a small
    dish, scaled by s."""
    turn = math.radians(-45)

    def place(points):
        return [(c[0] + s * (x * math.cos(turn) - y * math.sin(turn)),
                 c[1] + s * (x * math.sin(turn) + y * math.cos(turn))) for x, y in points]

    p.polygon(place([(-16, -16), (16, -16), (16, 16), (-16, 16)]), colour)
    for side in (1, -1):
        strut = place([(side * 16, 0), (side * 30, 0)])
        p.segment(strut[0], strut[1], 6 * s, colour)
        p.polygon(place([(side * 30, -20), (side * 66, -20), (side * 66, 20), (side * 30, 20)]),
                  colour)
    mast = place([(0, 16), (0, 26)])
    p.segment(mast[0], mast[1], 5 * s, colour)
    p.polygon(place([(-14, 36), (14, 36), (8, 28), (-8, 28)]), colour)


def icon_satellite():
    p = Picture(192)
    satellite(p, (96, 96), 1.25, WHITE)
    p.save("tool_satellite")


def dish(p, c, s, colour):
    """A dish seen from the side: the reflector, the arm and the LNB, scaled by s."""
    p.arc((c[0] + 40 * s, c[1] - 10 * s), 70 * s, 200, 300, 14 * s, colour, steps=30)
    p.segment((c[0] - 6 * s, c[1] + 8 * s), (c[0] + 38 * s, c[1] - 40 * s), 6 * s, colour)
    p.disc((c[0] + 42 * s, c[1] - 44 * s), 9 * s, colour)
    p.segment((c[0] - 18 * s, c[1] + 20 * s), (c[0] - 18 * s, c[1] + 62 * s), 10 * s, colour)
    p.segment((c[0] - 44 * s, c[1] + 66 * s), (c[0] + 8 * s, c[1] + 66 * s), 10 * s, colour)


def icon_install():
    p = Picture(192)
    dish(p, (100, 86), 1.25, WHITE)
    p.save("tool_install")


def icon_power():
    p = Picture(128)
    c = (64, 68)
    p.arc(c, 40, 35, 325, 11, WHITE)
    p.segment((64, 14), (64, 62), 11, WHITE)
    p.save("power")


def icon_sound(on):
    """The sound button: a white key with the speaker, waves when on, a cross when off."""
    p = Picture(200)
    p.rounded_rect((0, 0, 200, 200), 28, WHITE)
    ink = BLUE if on else GREY
    p.polygon([(42, 80), (70, 80), (106, 46), (106, 154), (70, 120), (42, 120)], ink)
    if on:
        for r in (26, 48):
            p.arc((106, 100), r, 45, 135, 9, ink)
    else:
        p.segment((124, 76), (164, 124), 10, RED)
        p.segment((164, 76), (124, 124), 10, RED)
    p.save("sound_on" if on else "sound_off")


def icon_play_pause():
    p = Picture(160)
    p.polygon([(22, 36), (82, 80), (22, 124)], WHITE)
    p.rounded_rect((98, 36, 114, 124), 4, WHITE)
    p.rounded_rect((126, 36, 142, 124), 4, WHITE)
    p.save("play_pause")


def plumb_target():
    size = 640
    p = Picture(size)
    c = (size / 2, size / 2)
    p.disc(c, 300, LIGHT)
    for r, colour in ((290, BLUE), (210, GREY), (130, GREY)):
        p.ring(c, r, 6, colour)
    for angle in range(0, 360, 10):
        inner = 268 if angle % 30 else 250
        p.segment(at(c, inner, angle), at(c, 286, angle), 4 if angle % 30 else 6, NAVY)
    p.segment((c[0], 40), (c[0], size - 40), 3, GREY)
    p.segment((40, c[1]), (size - 40, c[1]), 3, GREY)
    # The plumb line and its bob: upright when the mast is vertical.
    p.segment((c[0], 60), (c[0], 430), 6, NAVY)
    p.disc((c[0], 60), 14, NAVY)
    p.polygon([(c[0] - 44, 440), (c[0] + 44, 440), (c[0], 560)], ORANGE)
    p.disc((c[0], 452), 44, ORANGE)
    p.disc((c[0] - 14, 440), 10, WHITE, 0.6)
    p.save("plumb_target")


def turn_picture(clockwise):
    size = 480
    p = Picture(size)
    c = (size / 2, size / 2)
    # The LNB seen from the front: its body, the feed horn and the fixing arm below.
    p.segment((c[0], c[1] + 60), (c[0], size - 20), 26, GREY)
    p.disc(c, 108, NAVY)
    p.disc(c, 74, BLUE)
    p.disc(c, 34, SKY)
    p.rounded_rect((c[0] - 18, c[1] - 150, c[0] + 18, c[1] - 84), 8, WHITE)
    # The way to turn it.
    start, end = (-125, 125) if clockwise else (125, -125)
    curved_arrow(p, c, 184, start, end, 22, 76, ORANGE)
    p.save("turn_clockwise" if clockwise else "turn_counterclockwise")


def compass_rose():
    size = 720
    p = Picture(size)
    c = (size / 2, size / 2)
    p.disc(c, 350, WHITE)
    p.ring(c, 346, 8, NAVY)
    for angle in range(0, 360, 5):
        major = angle % 30 == 0
        length = 30 if major else (20 if angle % 10 == 0 else 12)
        p.segment(at(c, 336 - length, angle), at(c, 334, angle), 5 if major else 3,
                  NAVY if major else GREY)
    # The cardinal letters are the layout's labels, in the language's letters.
    for angle in (45, 135, 225, 315):
        p.disc(at(c, 270, angle), 6, GREY)
    p.ring(c, 196, 3, LIGHT)
    p.save("compass_rose")


def calibrate_eight():
    """How to calibrate a compass: the phone drawn along a figure eight. White, tinted by the
    layout."""
    size = 480
    p = Picture(size)
    c = (size / 2, size / 2)
    a = 200.0  # half the eight's width

    def point(t):
        d = 1.0 + math.sin(t) ** 2
        return (c[0] + a * math.cos(t) / d, c[1] + a * math.sin(t) * math.cos(t) / d)

    p.polyline([point(2 * math.pi * i / 160) for i in range(161)], 14, WHITE)
    # Arrowheads along the way, pointing where the phone goes next.
    for t in (math.pi / 4, 5 * math.pi / 4):
        tip, back = point(t + 0.12), point(t - 0.12)
        dx, dy = tip[0] - back[0], tip[1] - back[1]
        n = math.hypot(dx, dy)
        nx, ny = -dy / n * 22, dx / n * 22
        p.polygon([tip, (back[0] + nx, back[1] + ny), (back[0] - nx, back[1] - ny)], WHITE)
    # The phone, upright, at the right-hand end of the eight.
    x, y = point(0.0)
    p.rounded_rect((x - 30, y - 52, x + 30, y + 52), 10, WHITE)
    p.rounded_rect((x - 21, y - 40, x + 21, y + 36), 5, NAVY)
    p.save("calibrate_eight")


def compass_needle():
    """The phone's heading: a long needle from the centre, seen over the rose."""
    size = 720
    p = Picture(size)
    c = (size / 2, size / 2)
    p.polygon([(c[0], 70), (c[0] + 26, c[1]), (c[0], c[1] + 30), (c[0] - 26, c[1])], BLUE)
    p.polygon([(c[0], 70), (c[0] + 26, c[1]), (c[0], c[1] + 30)], NAVY, 0.35)
    p.polygon([(c[0] - 16, c[1]), (c[0] + 16, c[1]), (c[0], c[1] + 150)], GREY)
    p.disc(c, 30, NAVY)
    p.disc(c, 12, WHITE)
    p.save("compass_needle")


def satellite_marker():
    p = Picture(200)
    p.disc((100, 100), 96, ORANGE)
    satellite(p, (100, 100), 1.1, WHITE)
    p.save("satellite_marker")


def orientation_dish():
    """The dish from above with the phone lying on its arm, the way the animation turns it."""
    size = 480
    p = Picture(size)
    c = (size / 2, size / 2 + 30)
    # Reflector seen from above: a wide arc facing up, with its rim.
    p.arc((c[0], c[1] + 170), 230, -42, 42, 30, GREY, steps=50)
    p.arc((c[0], c[1] + 170), 246, -40, 40, 6, NAVY, steps=50)
    # The arm to the LNB and the LNB.
    p.segment((c[0], c[1] - 40), (c[0], c[1] - 150), 14, GREY)
    p.rounded_rect((c[0] - 22, c[1] - 196, c[0] + 22, c[1] - 140), 10, NAVY)
    # The phone on the arm, its top towards the satellite.
    p.rounded_rect((c[0] - 52, c[1] - 40, c[0] + 52, c[1] + 150), 18, NAVY)
    p.rounded_rect((c[0] - 42, c[1] - 26, c[0] + 42, c[1] + 130), 8, SKY)
    p.polygon([(c[0], c[1] - 10), (c[0] + 24, c[1] + 30), (c[0] - 24, c[1] + 30)], WHITE)
    p.disc((c[0], c[1] + 140), 5, GREY)
    p.save("orientation_dish")


if __name__ == "__main__":
    icon_plumb()
    icon_compass()
    icon_satellite()
    icon_install()
    icon_power()
    icon_sound(True)
    icon_sound(False)
    icon_play_pause()
    plumb_target()
    turn_picture(True)
    turn_picture(False)
    compass_rose()
    calibrate_eight()
    compass_needle()
    satellite_marker()
    orientation_dish()
