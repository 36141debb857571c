// The circle loops, one per draw mode: they stand for the routines named
// ZBitmap::CircleOutline and ZBitmap::CircleFill, instantiated for the
// modes AlphaBlend ... DarkenByContrast. Each visits the pixels of its
// shape inside the target's clip rectangle in a fixed order and hands each
// visit to the mode's pixel step (ZShapePixel.h) with a coverage 0 to 255;
// the modes differ in nothing else.
//
// Outline: one pixel wide with eightfold symmetry. The four axis pixels
// first (coverage 255; radius 0 gives the centre four times), then one
// octant walked column by column from the vertical axis, s = sqrt(r^2 -
// i^2) splitting each step between the outer pixel at m = trunc(s + 1)
// (coverage trunc(255 - 255 * |m - s|), low byte) and the inner one at
// m - 1 (255 less), each mirrored eight ways; a closing step where the
// octants meet at the diagonal draws the diagonal pixels once. Offsets
// wrap in 32 bits, as the radius-0 closing step aims 2^31 rows away, where
// no clip reaches. A circle whose box x - r .. x + r, y - r .. y + r
// misses the clip (the radius taken with its sign) draws nothing; so a
// negative radius draws the circle of |r| only when that box lies wholly
// inside the clip.
//
// Fill: rows from the top down, each a run symmetric about the centre
// column of half-width trunc(sqrt(r^2 - (|i| - 0.5)^2) + 0.5). The first
// row inside the clip (when above the centre row) and the last one are
// full rows, every pixel with its own coverage; every other row computes
// the coverage only at its two (clipped) ends and fills between them at
// 255. Coverage round-to-even(255 * clamp(r + 1 - |p - centre|, 0, 1)).
// Every pixel is visited once. A radius below 1 draws nothing.
//
// Every square root is ZFastSqrt's. Radii beyond 46340 (where r * r leaves
// 32 bits) draw nothing. Rows and columns are cut to the clip before any
// pixel is visited. A palette-mode target is left alone.
//
// Cost: one square root per outline step (sixteen pixels) and per fill
// row end or full-row pixel; the runs between them are plain loops
// (ZShapeRun.h). No allocation; never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZCircleLoop = void (*)(ZBitmap& target, ZPoint centre, int32_t radius, const ZColor* color);

inline constexpr int32_t kCircleMaxRadius = 46340;

// The outline loop of a mode 1 to 26; null for any other value.
ZCircleLoop CircleOutlineLoopOf(int32_t mode);
// The fill loop of a mode 1 to 26; null for any other value.
ZCircleLoop CircleFillLoopOf(int32_t mode);
