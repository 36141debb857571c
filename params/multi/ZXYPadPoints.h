// The point layout and weight rule of an XY pad over n points, shared by
// the macro controls' XY mode over banks and the editor's XY pad.
//
//   ComputePointPositions(n, positions)  n pairs (x, y) in the unit square,
//       y downwards: four points in the corners top-left, top-right,
//       bottom-left, bottom-right; any other count evenly on the circle
//       through the edges' middles, point 0 at the right edge
//   ComputePointWeights(n, x, y, weights, positions)  one weight per point
//       for the handle at (x, y): bilinear for four corners, else inverse
//       distance (cube from five points on, fourth power below), scaled to
//       add up to 1. positions may be null (then at most 128 points)
//
// n below 1 gives nothing. Arrays hold n entries (positions 2n doubles).
// Cost: O(n), no allocation; usable on the audio thread.
#pragma once

#include <cstdint>

struct ZXYPadPoints {
  static void ComputePointPositions(int32_t n, double* positions);
  static void ComputePointWeights(int32_t n, double x, double y, double* weights, double* positions);
};
