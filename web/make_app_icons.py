#!/usr/bin/env python3
"""Makes the web app's icons from the splash picture: its central square (the dish and the
satellite), scaled by averaging to each size asked for. Reads and writes 8-bit RGB PNG with
zlib only, as resources/images/make_splash.py writes it.

usage: make_app_icons.py SPLASH.png OUT_DIR SIZE...
"""
import pathlib
import struct
import sys
import zlib


def read_png(path):
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        sys.exit(f"{path}: only 8-bit RGB without interlacing is read here")
    raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def write_png(path, size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    pathlib.Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                                   + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    splash, out, sizes = sys.argv[1], pathlib.Path(sys.argv[2]), [int(s) for s in sys.argv[3:]]
    width, height, rows = read_png(splash)
    side = width
    top = (height - side) // 2 - height // 8  # the dish and the satellite stand above the middle
    for size in sizes:
        scaled = []
        for y in range(size):
            y0, y1 = top + y * side // size, top + (y + 1) * side // size
            line = bytearray()
            for x in range(size):
                x0, x1 = x * side // size, (x + 1) * side // size
                count = (y1 - y0) * (x1 - x0)
                for c in range(3):
                    line.append(sum(rows[yy][xx * 3 + c] for yy in range(y0, y1) for xx in range(x0, x1)) // count)
            scaled.append(line)
        write_png(out / f"icon-{size}.png", size, scaled)


main()
