#!/usr/bin/env python3
"""Draws the console's plain pictures (window icon, close icon, About banner, the two keypads
with their highlighted keys) as PNG files.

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



def inside_rounded(x, y, w, h, r):
    px, py = x + 0.5, y + 0.5
    if px < 0 or py < 0 or px > w or py > h:
        return False
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def inside_triangle(px, py, a, b, c):
    def side(p, q):
        return (px - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (py - q[1])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


# Symbols in key-relative coordinates (0 to 1 across the key face).
ARROWS = {
    "up": ((0.5, 0.27), (0.27, 0.68), (0.73, 0.68)),
    "down": ((0.5, 0.73), (0.27, 0.32), (0.73, 0.32)),
    "left": ((0.27, 0.5), (0.68, 0.27), (0.68, 0.73)),
    "right": ((0.73, 0.5), (0.32, 0.27), (0.32, 0.73)),
}
STROKES = {
    "tick": (((0.27, 0.52), (0.44, 0.69)), ((0.44, 0.69), (0.75, 0.33))),
    "cross": (((0.3, 0.3), (0.7, 0.7)), ((0.7, 0.3), (0.3, 0.7))),
    "square": (),
}


def on_symbol(kind, u, v):
    if kind in ARROWS:
        return inside_triangle(u, v, *ARROWS[kind])
    return any(segment_distance(u, v, a[0], a[1], b[0], b[1]) <= 0.065 for a, b in STROKES[kind])


def key_pixel(kind, x, y, w, h, face, mark, rim):
    """Colour of pixel (x, y) of a key of size w x h, or None outside its rounded face."""
    if not inside_rounded(x, y, w, h, min(w, h) * 0.18):
        return None
    if not inside_rounded(x - 3, y - 3, w - 6, h - 6, min(w, h) * 0.15):
        return rim
    if on_symbol(kind, (x + 0.5) / w, (y + 0.5) / h):
        return mark
    return face


KEYPAD_761 = {  # name: x, y, width, height on the 270 x 251 photograph
    "up": (106, 10, 67, 72),
    "down": (105, 169, 68, 72),
    "left": (24, 91, 72, 69),
    "right": (182, 92, 71, 68),
    "tick": (101, 87, 76, 77),
    "cross": (27, 174, 64, 66),
}
KEYPAD_741 = [(33, 23), (135, 23), (33, 121), (135, 121)]
KEY_741_SIZE = (61, 62)

PANEL = (18, 18, 20, 255)
WHITE_KEY = ((236, 236, 232, 255), (70, 70, 74, 255), (190, 190, 186, 255))
LIT_KEY = ((205, 30, 30, 255), (250, 220, 40, 255), (150, 20, 20, 255))


def keypad_background(keys):
    def pixel(x, y):
        for kind, (kx, ky, w, h) in keys:
            if kx <= x < kx + w and ky <= y < ky + h:
                colour = key_pixel(kind, x - kx, y - ky, w, h, *WHITE_KEY)
                if colour:
                    return colour
        return PANEL
    return pixel


def lit_key(kind, w, h):
    return lambda x, y: key_pixel(kind, x, y, w, h, *LIT_KEY) or (0, 0, 0, 0)


write_png("hv_logo128.png", 128, 128, logo)
write_png("close.png", 16, 16, close_icon)
write_png("halvane.png", 265, 82, banner)
write_png("761keypad.png", 270, 251, keypad_background([(k, v) for k, v in KEYPAD_761.items()]))
for kind, (_, _, w, h) in KEYPAD_761.items():
    write_png("761keypad_%s.png" % kind, w, h, lit_key(kind, w, h))
write_png("741keypad.png", 224, 205, keypad_background([("square", (x, y) + KEY_741_SIZE) for x, y in KEYPAD_741]))
write_png("741keypad_pressed.png", *KEY_741_SIZE, lit_key("square", *KEY_741_SIZE))
