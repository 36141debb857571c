// The per-mode loops of the scaled blits: StretchBlt, StretchBltH,
// StretchBltV, StretchBltArc and RotatedBlt, one instantiation of one
// template per operation and draw mode (the mode is never tested per
// pixel). They stand for the loops named ZBitmap::StretchBltAlphaBlend ...
// ZBitmap::RotatedBltDarkenByContrast.
//
// Every loop takes the target, a working copy of the destination rectangle
// (clipped in place), the source, the source rectangle's corners (floats
// on a resampled axis, integers on a tiled one) and the carrier colour,
// whose alpha byte is the global alpha ga. A drawn sample s of alpha a
// gets A = ((a + 1) * ga) >> 8 and is combined by its mode's arithmetic
// (ZPixelKernels.h); Copy writes s's colour with alpha A. The Copy members
// of StretchBlt and RotatedBlt are ZBitmap::StretchBltCopy (bilinear) and
// ZBitmap::RotatedBltCopy; StretchBltH, StretchBltV and StretchBltArc carry
// Copy in their own loops.
//
// Geometry: StretchBlt and StretchBltArc plan with PlanStretch, the
// resampled axis of StretchBltH and StretchBltV with PlanStretchAxis, and
// RotatedBlt with PlanRotation, so every mode of an operation draws the
// same pixels from the same source positions. Sources under 2 pixels wide
// or high are read by the nearest pixel (ties to even); StretchBltArc
// always reads the pixel at the truncated position. No read leaves the
// source: a resampled range that begins beyond the last source pixel, a
// tiled range with no pixel inside the source and a turned point outside
// the bitmap draw nothing; a position that the geometry leaves past the
// last pixel reads the last one (nearest and truncated reads) or goes
// through the bilinear read's own clamp.
//
// Cost per drawn pixel: a fresh position (one multiply and one add an
// axis; RotatedBlt four of each), one bilinear read and the mode's
// arithmetic; StretchBltArc adds one double atan2 for every visited pixel.
// StretchBlt and StretchBltH sample a band of columns at a time
// (ZStretchSampler.h, the Copy kernel's sampler) and AlphaBlend four pixels
// a step. No allocation, no locks. Palette-mode bitmaps are left alone.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZStretchBltLoop = void (*)(ZBitmap& target, ZRect& dst, const ZBitmap& source, float left, float top,
                                 float right, float bottom, const ZColor* carrier);
// StretchBltH: columns resampled, rows tiled from the destination top.
using ZStretchBltHLoop = void (*)(ZBitmap& target, ZRect& dst, const ZBitmap& source, float left, int32_t top,
                                  float right, int32_t bottom, const ZColor* carrier);
// StretchBltV: rows resampled, columns tiled from the destination left.
using ZStretchBltVLoop = void (*)(ZBitmap& target, ZRect& dst, const ZBitmap& source, int32_t left, float top,
                                  int32_t right, float bottom, const ZColor* carrier);
using ZStretchBltArcLoop = void (*)(ZBitmap& target, ZRect& dst, const ZBitmap& source, float left, float top,
                                    float right, float bottom, double angle1, double angle2, const ZColor* carrier);
using ZRotatedBltLoop = void (*)(ZBitmap& target, ZRect& dst, const ZBitmap& source, float left, float top,
                                 float right, float bottom, float angle, const ZColor* carrier);

// The loop of a mode 1 to 26; null for any other value.
ZStretchBltLoop StretchBltLoopOf(int32_t mode);
ZStretchBltHLoop StretchBltHLoopOf(int32_t mode);
ZStretchBltVLoop StretchBltVLoopOf(int32_t mode);
ZStretchBltArcLoop StretchBltArcLoopOf(int32_t mode);
ZRotatedBltLoop RotatedBltLoopOf(int32_t mode);
