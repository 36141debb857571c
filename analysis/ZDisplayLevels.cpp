/*
 * Turns a linear spectrum into paintable levels and reads them back per pixel. ConvertToDecibels
 * must run before MapToLevels, and ChooseSampler picks the reader that suits the zoom, so that
 * narrow peaks are not skipped when several points share a pixel.
 */
#include "analysis/ZDisplayLevels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDecibelFloorValue = 1e-10f;
// 20 / ln 10 in single precision.
constexpr float kDecibelsPerNeper = 8.685889f;

int32_t PairIndex(double x) {
  // Clamping before the cast keeps large positions within the integer range. The index then ends
  // at 1022 so that p + 1 is still a valid point; x = 1 reads point 1023 through t = 1.
  const auto p = static_cast<int32_t>(std::clamp(x * 1023.0, -1.0, 2048.0));
  return std::clamp(p, 0, zdisplay::kPoints - 2);
}

}  // namespace

namespace zdisplay {

void ConvertToDecibels(float* v) {
  for (int32_t k = 0; k < kPoints; ++k) v[k] = std::log(std::max(v[k], kDecibelFloorValue)) * kDecibelsPerNeper;
}

void MapToLevels(float* v, double floorDb) {
  // Keeping the floor at -1 or below avoids a division by zero. With -120, a level of -60 dB maps
  // to 0.5.
  const double f = std::isfinite(floorDb) ? std::min(floorDb, -1.0) : -1.0;
  const auto offset = static_cast<float>(-f);
  const auto scale = static_cast<float>(-1.0 / f);
  for (int32_t k = 0; k < kPoints; ++k) v[k] = std::clamp((v[k] + offset) * scale, 0.0f, 1.0f);
}

SamplerChoice ChooseSampler(double minX, double maxX, int32_t leftPixel, int32_t rightPixel) {
  // A full view over 512 pixels gives 2 points per pixel and uses the pair; over 256 pixels it
  // gives 4 and a half-width of 2.
  const double d = (maxX - minX) * kPoints / static_cast<double>(rightPixel - leftPixel + 1);
  if (!(d > 1.0)) return {Sampler::kLinear, -1};
  if (d <= 3.0) return {Sampler::kMaxPair, 0};
  const double half = std::min(d, 2.0 * kPoints);  // a window past the display reads it all
  return {Sampler::kMaxWindow, static_cast<int32_t>(half) / 2};
}

double SampleLinear(const float* levels, double x) {
  const int32_t p = PairIndex(x);
  const auto t = static_cast<float>(x * 1023.0 - p);
  return levels[p] + (levels[p + 1] - levels[p]) * t;
}

double SampleMaxPair(const float* levels, double x) {
  const int32_t p = PairIndex(x);
  return std::max(levels[p], levels[p + 1]);
}

double SampleMaxWindow(const float* levels, double x, int32_t halfWidth) {
  const int32_t p = PairIndex(x);
  const int32_t w = std::max(halfWidth, 0);
  const int32_t first = std::max(0, p - w);
  const int32_t last = std::min(kPoints - 1, p + w);
  return *std::max_element(levels + first, levels + last + 1);
}

}  // namespace zdisplay
