/*
 * Places n points in the unit square and turns a handle position into weights that add up to 1,
 * measuring distances to that same layout except with four points.
 */
#include "params/multi/ZXYPadPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCorners[8] = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0};

// At most this many points take their positions on the stack.
constexpr int32_t kStackPoints = 128;

}  // namespace

void ZXYPadPoints::ComputePointPositions(int32_t n, double* positions) {
  if (n < 1) return;
  if (n == 4) {
    for (int32_t i = 0; i < 8; ++i) positions[i] = kCorners[i];
    return;
  }
  const double step = 2.0 * std::numbers::pi / n;
  for (int32_t i = 0; i < n; ++i) {
    const double a = step < 1e-10 ? 0.0 : i * step;
    positions[2 * i] = 0.5 + 0.5 * std::cos(a);
    positions[2 * i + 1] = 0.5 + 0.5 * std::sin(a);
  }
}

void ZXYPadPoints::ComputePointWeights(int32_t n, double x, double y, double* weights, double* positions) {
  if (n < 1) return;
  if (n == 4) {
    // Same order as kCorners, so weight i belongs to point i: x = 0.25, y = 0.5 gives 0.375,
    // 0.125, 0.375, 0.125.
    weights[0] = (1.0 - x) * (1.0 - y);
    weights[1] = x * (1.0 - y);
    weights[2] = (1.0 - x) * y;
    weights[3] = x * y;
    if (positions != nullptr) ComputePointPositions(4, positions);
    return;
  }
  double own[2 * kStackPoints];
  double* points = positions != nullptr ? positions : own;
  if (positions == nullptr && n > kStackPoints) n = kStackPoints;
  ComputePointPositions(n, points);
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double dx = x - points[2 * i];
    const double dy = y - points[2 * i + 1];
    const double d2 = dx * dx + dy * dy;
    // d^3 from five points on, d^4 below.
    double e = n >= 5 ? d2 * std::sqrt(d2) : d2 * d2;
    // Keeps the reciprocal finite when the handle sits on a point. With n = 2 and the handle at
    // (1, 0.5), the raw weights are 1e10 and 1, so point 0 takes practically everything after
    // scaling.
    if (e < 1e-10) e = 1e-10;
    weights[i] = 1.0 / e;
    sum += weights[i];
  }
  const double scale = 1.0 / std::max(1e-10, sum);
  for (int32_t i = 0; i < n; ++i) weights[i] *= scale;
}
