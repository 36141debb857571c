// The geometry of a stretch copy, one text for bitmaps and masks: the
// destination rectangle (inclusive) against the target's clip and the
// source area [left, right] x [top, bottom] against the source's size.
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

// Steps of (right - left)/(d.right - d.left) (0 for a one-pixel side);
// then in this order: the clip's left and top edges move the source start
// by whole destination pixels, a negative source start moves the
// destination start by the truncated pixels it spans, the clip's right
// and bottom edges move the source end, and a source end at or beyond the
// source's last pixel ends the destination where the last pixel is read.
// d is clipped in place; false when nothing is left to draw.
bool PlanStretch(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                 float right, float bottom, ZStretchPlan& plan);
