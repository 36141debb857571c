// The segment drawers of the anti-aliased lines with fractional ends, one
// per draw mode: they stand for ZDrawerToZBitmap::DrawAntialiasedSegment
// (mode 1 to 26), which LineToF and the fractional polyline operations
// pick by their pen's mode. Whole-number coordinates are pixel centres.
//
// A loop clips from and to themselves (callers pass copies) with
// ZRectF::ClipLine on the target's clip rectangle as doubles, so they come
// back clipped and ordered by x, and samples the segment one unit of
// length apart from its left end (the shallow walk, |t.x| >= 0.001 for
// the unit step t) or from its upper end (the steep walk); a walk stops
// before the step that passes the far end, with the tolerance 1.2e-38 as
// the single-precision value widened to double, so the far end is sampled
// only when the segment is a whole number of steps long. Equal ends give
// one sample.
//
// Each sample (x, y) in cell (i, j) with fx = (x - i) * 255 and
// fy = (y - j) * 255 (truncated) is spread over four pixels:
//   (i, j)          ((256 - fx) * (255 - fy)) >> 8
//   (i + 1, j)      ((fx + 1) * (255 - fy)) >> 8
//   (i, j + 1)      ((256 - fx) * fy) >> 8
//   (i + 1, j + 1)  ((fx + 1) * fy) >> 8
// and each weight that is not 0 is applied through the mode's solid form
// (Copy: the colour's bytes with alpha ((alpha + 1) * w) >> 8) to its pixel
// when that lies inside the clip rectangle. A pixel that several samples
// reach is combined once for each.
//
// Refused, drawing nothing: a clip narrower or lower than 1e-10 (one pixel
// column or row), a segment outside the clip, and a segment whose clipped
// ends are not finite or lie more than 1/1024 pixel outside the clip (a
// not-a-number or infinite end, or ends so far apart that the clip's
// products overflow or lose their precision). So every walk is bounded by
// the clip rectangle and ends.
//
// Writes pixels only: neither pen nor the changed mark. A palette-mode
// target is left alone.
//
// Cost: the clip, a square root and a division in double once a segment;
// per sample two conversions to integer and 8-bit products for four
// pixels. No allocation, never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZAntialiasedSegmentLoop = void (*)(ZBitmap& target, ZPointF& from, ZPointF& to, const ZColor& color);

// The loop of a mode 1 to 26; null for any other value.
ZAntialiasedSegmentLoop AntialiasedSegmentLoopOf(int32_t mode);
