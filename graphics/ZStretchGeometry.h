// The geometry of a stretch copy, one text for bitmaps and masks and for
// every draw mode's stretch loops: the destination rectangle (inclusive)
// against the target's clip and the source area [left, right] x
// [top, bottom] against the source's size. Positions are single-precision
// floats, every product rounded before it is added (the graphics library
// is built without contracted multiply-adds).
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

// The source steps per destination pixel, and where a stretch starts.
struct ZStretchPlan {
  float left;
  float top;
  float dx;
  float dy;
};

// One axis of the plan: destination span [low, high] (inclusive), its
// clip span, the source's size along the axis and the source span
// [start, end]. Steps in this order: step = (end - start) / (high - low)
// (0 for a one-pixel span) from the span as passed; a low edge before the
// clip moves start by whole destination pixels; a negative start moves
// low by the truncated pixels it spans and starts at 0; a high edge past
// the clip moves end; an end at or beyond the size ends the span where the
// last pixel is read. low, high and start are written back; false when
// nothing is left: an empty span, or a start beyond the last source pixel
// (whose one remaining position would lie outside the source). Integer
// results saturate to the int32 range, so no input can overflow.
bool PlanStretchAxis(int32_t& low, int32_t& high, int32_t clipLow, int32_t clipHigh, int32_t sourceSize,
                     float& start, float end, float& step);

// Both axes (see PlanStretchAxis): d is clipped in place; false when
// nothing is left to draw.
bool PlanStretch(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                 float right, float bottom, ZStretchPlan& plan);

// A float truncated toward zero to an int32, saturating (a value that is
// not a number gives 0).
int32_t ZTruncateSaturated(float v);
