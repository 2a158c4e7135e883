#!/usr/bin/env python3
"""Writes an X window dump (the screen file Xvfb keeps with -fbdir) as a PNG.

    xwd_to_png.py SCREEN.xwd OUT.png

Only what Xvfb writes at 24 or 32 bits a pixel (TrueColor, either byte order) is read.
"""
import struct
import sys
import zlib


def main(source, target):
    data = open(source, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, _format, _depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or bits_per_pixel not in (24, 32):
        sys.exit(f"xwd_to_png.py: {source} is not a 24/32-bit X window dump")
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    code = "I" if step == 4 else None

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(red_mask, shift(red_mask)), (green_mask, shift(green_mask)),
              (blue_mask, shift(blue_mask))]
    rows = bytearray()
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append(0)
        if step == 4 and byte_order == 0 and (red_mask, green_mask, blue_mask) == (
                0xFF0000, 0xFF00, 0xFF):
            # Xvfb's usual layout, B G R X in memory: the channels are every fourth byte.
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += rgb
        elif code:
            for (pixel,) in struct.iter_unpack(order + code, line):
                rows += bytes((pixel & m) >> s for m, s in shifts)
        else:
            for x in range(width):
                b = line[x * 3:x * 3 + 3]
                pixel = int.from_bytes(b, "little" if byte_order == 0 else "big")
                rows += bytes((pixel & m) >> s for m, s in shifts)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    with open(target, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
