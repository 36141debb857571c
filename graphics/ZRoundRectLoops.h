// The rounded-rectangle loops, one per draw mode: they stand for the
// routines named ZBitmap::RoundRectangleAlphaBlend ...
// ZBitmap::RoundRectangleDarkenByContrast and
// ZBitmap::FillRoundRectangleAlphaBlend ... DarkenByContrast. Each takes a
// rectangle already in order (left <= right, top <= bottom, inclusive),
// visits the pixels of its shape inside the target's clip in a fixed
// order and hands each visit to the mode's pixel step (ZShapePixel.h) with
// a coverage 0 to 255; the modes differ in nothing else.
//
// Outline. A radius below 1 draws the plain one-pixel border, each pixel
// once: top row, bottom row, left and right columns between them. Else
// r = min(radius, (right - left) / 2, (bottom - top) / 2): the straight
// edges stop one short of right - r and bottom - r, the four end pixels
// (right - r, bottom), (right - r, top), (right, bottom - r),
// (left, bottom - r) close them, and the arcs around the corner centres
// are walked as the circle outline's octant (ZCircleLoops.h), each offset
// drawn in the bottom-right, top-right, bottom-left, top-left corner in
// turn. r = 0 (a rectangle one or two pixels across) visits corner pixels
// two to four times, and each visit acts on the result of the one before.
//
// Fill. The same clamp, a negative radius counting as 0; three bands at
// coverage 255 (top rows between the corners, bottom rows between them,
// middle rows across), then per corner row the half extent
// N(d) = trunc(sqrt(r^2 - (d - 0.5)^2) + 0.99f) beyond the centre column:
// the end rows compute every pixel's coverage, the other corner rows only
// their outermost pixel each side. Coverage round-to-even(255 *
// clamp(r + 1 - distance, 0, 1)). Every pixel is visited once.
//
// Every square root is ZFastSqrt's. A clamped radius beyond 32767 (where
// 2 * r * r leaves 32 bits) draws nothing; the differences of the
// rectangle are formed in 64 bits, so any rectangle clamps and clips
// alike. Runs, rows and columns are cut to the clip before any pixel is
// visited; corner rows outside it are skipped whole. A palette-mode
// target is left alone.
//
// Cost: one square root per outline step (sixteen pixels), per corner row
// and per edge or end-row pixel; the runs at 255 are plain loops
// (ZShapeRun.h). No allocation; never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZRoundRectLoop = void (*)(ZBitmap& target, ZRect rect, int32_t radius, const ZColor* color);

inline constexpr int32_t kRoundRectMaxRadius = 32767;

// The outline loop of a mode 1 to 26; null for any other value.
ZRoundRectLoop RoundRectOutlineLoopOf(int32_t mode);
// The fill loop of a mode 1 to 26; null for any other value.
ZRoundRectLoop RoundRectFillLoopOf(int32_t mode);
