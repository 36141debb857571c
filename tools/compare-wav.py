#!/usr/bin/env python3
"""Compares two 32-bit float WAV files frame by frame: prints how many
frames differ, by how much at most, and where (in blocks of 1024 frames);
fails when the first is silent, or when they differ by more than a rounding
step or in more than a few frames.
    compare-wav.py <label> <first.wav> <second.wav>"""
import struct
import sys

STEP = 1e-6  # a rounding step of the float render, with room
FEW = 100    # frames that may differ by such a step (of 192000)


def samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: no WAV file")
    pos, channels, body, kind, bits = 12, 0, None, 0, 0
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            kind, channels = struct.unpack("<HH", chunk[:4])
            bits = struct.unpack("<H", chunk[14:16])[0]
            if kind == 0xFFFE:
                kind = struct.unpack("<H", chunk[24:26])[0]
        elif tag == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if kind != 3 or bits != 32 or body is None:
        raise SystemExit(f"{path}: not 32-bit float")
    values = struct.unpack(f"<{len(body) // 4}f", body[:len(body) // 4 * 4])
    return channels, values


def main():
    label, a, b = sys.argv[1:4]
    ca, va = samples(a)
    cb, vb = samples(b)
    if ca != cb or len(va) != len(vb):
        print(f"{label}: the exports differ in shape ({ca}x{len(va) // max(ca, 1)} against {cb}x{len(vb) // max(cb, 1)})")
        return 1
    frames, most, blocks = 0, 0.0, {}
    for i in range(0, len(va), ca):
        d = max(abs(va[i + c] - vb[i + c]) for c in range(ca))
        if d > 0.0:
            frames += 1
            block = (i // ca) // 1024
            blocks[block] = max(blocks.get(block, 0.0), d)
        most = max(most, d)
    level = (sum(v * v for v in va) / max(len(va), 1)) ** 0.5
    if level < 1e-4:
        print(f"{label}: the first export is silent (RMS {level:.3g})")
        return 1
    first = ", ".join(f"frames {k * 1024}-{k * 1024 + 1023}: {v:.3g}" for k, v in sorted(blocks.items())[:4])
    print(f"{label}: {len(va) // ca} frames (RMS {level:.3g}), {frames} differ, most {most:.3g}" + (f" ({first})" if first else ""))
    return 0 if most <= STEP and frames <= FEW else 1


if __name__ == "__main__":
    sys.exit(main())
