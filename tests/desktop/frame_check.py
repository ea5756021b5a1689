#!/usr/bin/python3
"""frame_check.py SHOT.xwd X Y W H SCALE: whether the control at X Y W H (logical pixels
of the window's client area, as layout_probe gives them) shows all four edges of its frame
in SHOT, a screenshot of that client area (xwd -id) taken at SCALE device pixels to one
logical pixel. An edge shows when one of the device pixels of its logical line is neither
the window's background just outside nor the control's inside just within. Prints one
line per edge; exits 1 when one is missing."""
import math
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        sys.exit(f"frame_check: {bits_per_pixel} bits per pixel, 32 expected")
    start = header_size + 12 * ncolors
    little = header[7] == 0  # byte order: LSBFirst

    def pixel(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return None
        at = start + y * bytes_per_line + 4 * x
        return struct.unpack("<I" if little else ">I", data[at:at + 4])[0] & 0xFFFFFF

    return pixel


def main():
    shot, x, y, w, h, scale = sys.argv[1], *map(int, sys.argv[2:6]), float(sys.argv[6])
    pixel = read_xwd(shot)

    def at(lx, ly):
        return pixel(int(lx * scale), int(ly * scale))

    def drawn(lx, ly, outside, inside):
        for dy in range(int(ly * scale), math.ceil((ly + 1) * scale)):
            for dx in range(int(lx * scale), math.ceil((lx + 1) * scale)):
                if pixel(dx, dy) not in (None, outside, inside):
                    return True
        return False

    mid_x, mid_y = x + w // 2, y + h // 2
    right, bottom = x + w - 1, y + h - 1
    edges = [
        ("top", (mid_x, y), (mid_x, y - 3), (mid_x, y + 4)),
        ("bottom", (mid_x, bottom), (mid_x, bottom + 3), (mid_x, bottom - 4)),
        ("left", (x, mid_y), (x - 3, mid_y), (x + 4, mid_y)),
        ("right", (right, mid_y), (right + 3, mid_y), (right - 4, mid_y)),
    ]
    missing = 0
    for name, edge, outside, inside in edges:
        shown = drawn(*edge, at(*outside), at(*inside))
        print(f"{'ok' if shown else 'FAIL'}: the {name} edge of its frame shows")
        missing += not shown
    sys.exit(1 if missing else 0)


main()
