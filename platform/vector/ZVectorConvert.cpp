/*
 * Converts arrays between float and double by giving loops::Map one cast per element; Map needs
 * src and dst to be distinct.
 */
#include "platform/vector/ZVectorConvert.h"

#include "platform/vector/ZVectorLoops.h"

namespace zvec {

void Convert(const float* src, double* dst, int32_t n) {
  if (n <= 0) return;
  loops::Map(src, dst, n, [](float x) { return static_cast<double>(x); });
}

void Convert(const double* src, float* dst, int32_t n) {
  if (n <= 0) return;
  loops::Map(src, dst, n, [](double x) { return static_cast<float>(x); });
}

}  // namespace zvec
