#!/usr/bin/env python3
"""Draws the console's plain pictures (window icon, close icon, About banner) as PNG files.

Run from this folder; it needs only the Python standard library."""
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height)
    )

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def logo(x, y):
    # A display module: dark bezel, green-blue screen with two text lines.
    if x < 4 or y < 4 or x > 123 or y > 123:
        return (0, 0, 0, 0)
    if 16 <= x <= 111 and 28 <= y <= 99:
        if 26 <= x <= 101 and (42 <= y <= 52 or 70 <= y <= 80) and (x // 8) % 2 == 0:
            return (20, 40, 70, 255)
        return (120, 200, 230, 255)
    return (35, 45, 60, 255)


def close_icon(x, y):
    d1 = abs(x - y)
    d2 = abs(x + y - 15)
    if 2 <= x <= 13 and 2 <= y <= 13 and (d1 <= 1 or d2 <= 1):
        return (200, 40, 40, 255)
    return (0, 0, 0, 0)


def banner(x, y):
    # White field with a row of blocks in the module colours.
    if 20 <= y <= 61 and 24 <= x < 240:
        block = (x - 24) // 27
        if (x - 24) % 27 < 21:
            shade = 60 + block * 18
            return (20, shade, 140 + block * 10, 255)
    return (255, 255, 255, 255)


write_png("hv_logo128.png", 128, 128, logo)
write_png("close.png", 16, 16, close_icon)
write_png("halvane.png", 265, 82, banner)
