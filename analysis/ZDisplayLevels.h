// A display spectrum from linear values to what a graph paints: decibels,
// level units (0 at the level floor, 1 at 0 dB) and the samplers that read
// a 1024-point level buffer at any position x in 0 .. 1 of the display.
//
//   ConvertToDecibels(v)   in place, 20 log10 with a floor of -200 dB
//   MapToLevels(v, floor)  in place, (dB - floor) / -floor kept to 0 .. 1;
//                          a floor above -1 dB counts as -1
//   ChooseSampler(minX, maxX, left, right)
//                          by the display points per pixel column D:
//                          linear up to 1 (and for D not a number), the
//                          larger of a pair up to 3, else the largest in a
//                          window of half-width D / 2
//   SampleLinear, SampleMaxPair, SampleMaxWindow(levels, x[, halfWidth])
//                          at point x x 1023 (its pair kept to 0 .. 1022)
//
// All on the caller's arrays, of 1024 values; single precision, no
// allocation.
#pragma once

#include <cstdint>

namespace zdisplay {

constexpr int32_t kPoints = 1024;

void ConvertToDecibels(float* v);
void MapToLevels(float* v, double floorDb);

enum class Sampler { kLinear, kMaxPair, kMaxWindow };
struct SamplerChoice {
  Sampler sampler;
  int32_t halfWidth;  // -1 linear, 0 pair, the window's half-width
};
SamplerChoice ChooseSampler(double minX, double maxX, int32_t leftPixel, int32_t rightPixel);

double SampleLinear(const float* levels, double x);
double SampleMaxPair(const float* levels, double x);
double SampleMaxWindow(const float* levels, double x, int32_t halfWidth);

}  // namespace zdisplay
