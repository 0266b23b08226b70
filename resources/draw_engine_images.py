#!/usr/bin/env python3
"""Draws the screen engine's built-in boot logo (480 x 128, with alpha) as a PNG file.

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


# Block letters "HV" on a 5 x 7 grid.
LETTERS = {
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
}


def boot_logo(x, y):
    # A rounded plate fading out to the sides, the letters HV in its middle, transparent corners.
    cell = 12
    for i, letter in enumerate("HV"):
        left = 240 - 6 * cell + i * 6 * cell + cell // 2
        gx, gy = (x - left) // cell, (y - 22) // cell
        if 0 <= gx < 5 and 0 <= gy < 7 and LETTERS[letter][gy][gx] == "X":
            return (250, 250, 255, 255)
    dx = max(0, abs(x - 239.5) - 176)
    dy = max(0, abs(y - 63.5) - 0)
    if dx * dx + (dy / 1.0) ** 2 > 64 * 64:
        return (0, 0, 0, 0)
    edge = 1.0 - min(1.0, (dx * dx + dy * dy) ** 0.5 / 64)
    return (20, 60 + y // 2, 150, int(255 * edge))


write_png("hv_bootlogo.png", 480, 128, boot_logo)
