#!/usr/bin/env python3
"""Draws the icons of the signal generator editor's quick shape buttons
(sine, triangle, rectangle, saw) as 28 x 20 coverage masks, one period of
each shape as the generator's own tables hold it (a line through 26
samples), and prints them as the zlib-compressed mask streams that
gui/graphedit/ZQuickShapeIcons.cpp embeds. The editor shows them at half
size (pixel ratio 2).

  tools/make-quick-shape-icons.py > gui/graphedit/ZQuickShapeIcons.cpp
"""
import math

from maskstream import array, seg, stream

WIDTH, HEIGHT = 28, 20
TABLE = 8192


def triangle(n):
    q = n % 4096
    v = (q if q <= 2048 else 4096 - q) / 2048.0
    return v if n < 4096 else -v


def rectangle(n):
    # The generator's rectangle ramps over its first and last 16 entries
    # of each half; at 26 samples a period only the edges show.
    if n < 4096:
        return min(n, 4095 - n, 15) / 15.0
    return -min(n - 4096, 8191 - n, 15) / 15.0


SHAPES = [
    ("kSineIconStream", lambda n: math.sin(2.0 * math.pi * n / TABLE)),
    ("kTriangleIconStream", triangle),
    ("kRectangleIconStream", rectangle),
    ("kSawIconStream", lambda n: 1.0 - n / 4096.0),
]


def polyline(shape):
    centre = HEIGHT / 2.0 - 0.5
    amplitude = HEIGHT / 2.0 - 2.5
    span = WIDTH - 3
    points = []
    for x in range(span + 1):
        index = min(TABLE - 1, x * TABLE // span)
        # Pixel centres lie at half pixels.
        points.append((1.5 + x, centre + 0.5 - amplitude * shape(index)))
    return points


def inside_line(points):
    def inside(px, py):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            if seg(px, py, ax, ay, bx, by, 0.75):
                return True
        return False
    return inside


print("""// The icons of the signal generator editor's quick shape buttons (sine,
// triangle, rectangle, saw): zlib-compressed 8-bit mask streams drawn by
// tools/make-quick-shape-icons.py (which writes this file), at twice the
// size they are shown at.
#include "gui/graphedit/ZQuickShapeIcons.h"

#include <cstdint>

#include "graphics/ZAlphaMask.h"

namespace {
""")
for name, shape in SHAPES:
    print(array(name, stream(WIDTH, HEIGHT, inside_line(polyline(shape)))))
    print()
print("""struct IconStream {
  const uint8_t* data;
  int64_t size;
};
const IconStream kStreams[4] = {{kSineIconStream, sizeof kSineIconStream},
                                {kTriangleIconStream, sizeof kTriangleIconStream},
                                {kRectangleIconStream, sizeof kRectangleIconStream},
                                {kSawIconStream, sizeof kSawIconStream}};

}  // namespace

void LoadQuickShapeIcon(ZAlphaMask& mask, int32_t index) {
  if (index < 0 || index >= 4) {
    mask.Free();
    return;
  }
  mask.LoadFromMemory(kStreams[index].data, kStreams[index].size, true);
  mask.SetHighResolution(true, 2);
}""")
