#!/usr/bin/env python3
"""Draws the three small icons of the edit field's "Key" button and the
on-screen keyboard (keyboard, enter, backspace) as 8-bit coverage masks,
4x4 supersampled, and prints them as the zlib-compressed mask streams that
gui/standard/ZKeyboardIcons.cpp embeds ("MASK", width, height, two reserved
int32, coverage bytes; little-endian).

  tools/make-keyboard-icons.py > gui/standard/ZKeyboardIcons.cpp
"""
from maskstream import array, seg, stream


def box(px, py, l, t, r, b):
    return l <= px < r and t <= py < b


def frame(px, py, l, t, r, b, w):
    return box(px, py, l, t, r, b) and not box(px, py, l + w, t + w, r - w, b - w)


def seg(px, py, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return qx * qx + qy * qy <= half * half


def keyboard(px, py):
    if frame(px, py, 0.5, 1.5, 17.5, 12.5, 1.2):
        return True
    for row, top in enumerate((3.5, 6.0)):
        for k in range(6 - row):
            left = 2.6 + row * 1.2 + k * 2.4
            if box(px, py, left, top, left + 1.5, top + 1.5):
                return True
    return box(px, py, 5.0, 8.7, 13.0, 10.3)


def enter(px, py):
    if seg(px, py, 14.5, 1.5, 14.5, 8.0, 0.8) or seg(px, py, 14.5, 8.0, 4.0, 8.0, 0.8):
        return True
    # the arrow head pointing left
    return px >= 1.5 and px <= 6.5 and abs(py - 8.0) <= (px - 1.5) * 0.75


def backspace(px, py):
    # a key cap pointing left with a cross inside
    body = (px >= 5.5 and px <= 16.5 and 2.0 <= py <= 12.0) or (
        px >= 1.0 and px < 5.5 and abs(py - 7.0) <= (px - 1.0) * 1.11)
    inner = (px >= 6.7 and px <= 15.3 and 3.2 <= py <= 10.8) or (
        px >= 2.9 and px < 6.7 and abs(py - 7.0) <= (px - 2.9) * 1.11 - 0.2)
    cross = seg(px, py, 8.3, 4.8, 13.0, 9.2, 0.7) or seg(px, py, 13.0, 4.8, 8.3, 9.2, 0.7)
    return (body and not inner) or cross


print("""// The icons of the edit field's "Key" button and of the on-screen
// keyboard's Enter and BackSpace keys: zlib-compressed 8-bit mask streams
// drawn by tools/make-keyboard-icons.py (which writes this file).
#include "gui/standard/ZKeyboardIcons.h"

#include <cstdint>

#include "graphics/ZAlphaMask.h"

namespace {
""")
print(array("kKeyboardIconStream", stream(18, 14, keyboard)))
print()
print(array("kEnterIconStream", stream(17, 13, enter)))
print()
print(array("kBackspaceIconStream", stream(18, 14, backspace)))
print("""
}  // namespace

void LoadKeyboardIcon(ZAlphaMask& mask) {
  mask.LoadFromMemory(kKeyboardIconStream, sizeof kKeyboardIconStream, true);
}
void LoadEnterIcon(ZAlphaMask& mask) { mask.LoadFromMemory(kEnterIconStream, sizeof kEnterIconStream, true); }
void LoadBackspaceIcon(ZAlphaMask& mask) {
  mask.LoadFromMemory(kBackspaceIconStream, sizeof kBackspaceIconStream, true);
}""")
