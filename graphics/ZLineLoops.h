// The segment drawers of the one-pixel integer lines, one per draw mode:
// they stand for the loops named ZBitmap::DrawLine (mode 1 to 26) that
// LineTo, Line and the polyline operations pick by their pen's mode.
//
// A loop clips its own copies of the points with ZRect::ClipLine on the
// target's clip rectangle and walks the clipped segment one pixel at a
// time along its major axis, Bresenham's way. The weight 255 of each step
// is split between the pixel nearest the ideal line and its neighbour
// across it: with n the major length and e the walk's error,
// f = (256 * (n + e)) / (2n) truncated toward zero (-128 to 127), the main
// pixel gets 255 - |f| and the neighbour on the side of f's sign gets |f|.
// The start of the walk has f = 0 and the end point gets 255. So a segment
// and its reverse draw alike, a horizontal, vertical or diagonal segment
// puts 255 on each of its pixels, and a clipped segment draws the pattern
// of its clipped part. Equal ends draw that one pixel.
//
// Each weight is the coverage the mode's solid form applies (Copy: the
// colour's bytes with alpha ((alpha + 1) * w) >> 8, also when that is 0).
// No pixel is plotted twice within one segment; neighbours that fall
// outside the clip rectangle are dropped by a bounds test per pixel.
//
// Writes pixels only: neither pen nor the changed mark. A palette-mode
// target is left alone.
//
// Cost: one integer division a step (32-bit for segments below 8 million
// pixels), the mode's arithmetic on at most two pixels a step; no
// allocation, never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZDrawLineLoop = void (*)(ZBitmap& target, ZPoint from, ZPoint to, const ZColor* color);

// The loop of a mode 1 to 26; null for any other value.
ZDrawLineLoop DrawLineLoopOf(int32_t mode);
