// The geometry of a turned blit, one text for the Copy kernel and every
// draw mode's rotation loop, so all of them put a turned picture on the
// same pixels. The source rectangle [left, right] x [top, bottom] is scaled
// onto the destination rectangle as passed and turned about its centre;
// offsets are measured from the destination's corner as passed, so
// clipping changes which pixels are visited, never where the picture lies.
// Single precision throughout; the reciprocals of the destination extents
// are ZRefinedReciprocal's.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

struct ZRotationPlan {
  int32_t originX;  // the destination's left and top as passed
  int32_t originY;
  float centreX;  // the source rectangle's centre and extents
  float centreY;
  float extentX;
  float extentY;
  float inverseW;  // 1 / (right - left) and 1 / (bottom - top) of the destination
  float inverseH;
  float cosine;
  float sine;
  // The source rectangle within the bitmap: a source point outside it is
  // not drawn, so no read leaves the bitmap whatever rectangle is passed.
  float minX;
  float maxX;
  float minY;
  float maxY;
};

// Clips d in place to the clip rectangle and plans the turn. False, with
// nothing to draw, when the clipped rectangle is empty, the destination is
// one pixel wide or high (no scale), or the angle is not finite.
bool PlanRotation(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                  float right, float bottom, float angle, ZRotationPlan& plan);

// The vertical offset of row y from the source centre, in source pixels.
inline float RotationRowOffset(const ZRotationPlan& p, int32_t y) {
  return static_cast<float>(static_cast<int64_t>(y) - p.originY) * p.extentY * p.inverseH - p.extentY / 2.0f;
}

// The source point of pixel x of a row with offset v; false when it lies
// outside the source rectangle or the bitmap (or is not a number).
inline bool RotatedSourcePoint(const ZRotationPlan& p, int32_t x, float v, float& sx, float& sy) {
  const float u = static_cast<float>(static_cast<int64_t>(x) - p.originX) * p.extentX * p.inverseW - p.extentX / 2.0f;
  sx = p.centreX + u * p.cosine - v * p.sine;
  sy = p.centreY + u * p.sine + v * p.cosine;
  return sx >= p.minX && sx <= p.maxX && sy >= p.minY && sy <= p.maxY;
}
