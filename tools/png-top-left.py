#!/usr/bin/env python3
"""The top-left width x height of an 8-bit RGB or RGBA PNG (as xwinshot
writes them) into a new PNG:
    tools/png-top-left.py in.png out.png width height
For a picture of a window a host laid out larger than the window asked for:
what the window drew in its own area is compared, not the host's extra rows.
Exits 2 with a reason for a picture it cannot read or one smaller than asked.
"""
import struct
import sys
import zlib


def fail(reason):
    print(f"png-top-left: {reason}", file=sys.stderr)
    sys.exit(2)


def read_rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path}: not a PNG")
    at, ihdr, idat = 8, None, b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if ihdr is None:
        fail(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = ihdr
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail(f"{path}: only 8-bit RGB or RGBA without interlace")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, colour, channels, rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def main():
    if len(sys.argv) != 5:
        fail("usage: png-top-left.py in.png out.png width height")
    width, height = int(sys.argv[3]), int(sys.argv[4])
    w, h, colour, channels, rows = read_rows(sys.argv[1])
    if width > w or height > h:
        fail(f"{sys.argv[1]} is {w}x{h}, smaller than {width}x{height}")
    body = b"".join(b"\x00" + row[:width * channels] for row in rows[:height])
    with open(sys.argv[2], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(body)))
        out.write(chunk(b"IEND", b""))


main()
