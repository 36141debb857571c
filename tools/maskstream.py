"""Small coverage masks drawn in Python and embedded in C++ as the
zlib-compressed mask streams ZAlphaMask::LoadFromMemory reads ("MASK",
width, height, two reserved int32, coverage bytes; little-endian): the
rasteriser (4x4 supersampled), a thick segment test and the array printer
the icon generators share.
"""
import struct
import zlib

S = 4  # samples per pixel and axis


def rasterise(width, height, inside):
    out = bytearray()
    for y in range(height):
        for x in range(width):
            hits = 0
            for sy in range(S):
                for sx in range(S):
                    if inside(x + (sx + 0.5) / S, y + (sy + 0.5) / S):
                        hits += 1
            out.append(min(255, hits * 255 // (S * S)))
    return out


def seg(px, py, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy <= half * half


def stream(width, height, inside):
    data = b"MASK" + struct.pack("<iiii", width, height, 0, 0) + bytes(rasterise(width, height, inside))
    return zlib.compress(data, 9)


def array(name, blob):
    lines = [f"const uint8_t {name}[{len(blob)}] = {{"]
    for i in range(0, len(blob), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in blob[i:i + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)
