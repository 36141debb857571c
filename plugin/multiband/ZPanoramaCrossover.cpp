#include "plugin/multiband/ZPanoramaCrossover.h"

#include <algorithm>

void ZPanoramaCrossover::Reset() {
  bandCount_ = 0;
  std::fill(WeightsChanged.begin(), WeightsChanged.end(), uint8_t{0});
}

void ZPanoramaCrossover::Design(int32_t n, const double* p, bool midSide) {
  if (n < 1) return;
  const auto size = static_cast<size_t>(n);
  A.resize(size), B.resize(size), PreviousA.resize(size), PreviousB.resize(size), WeightsChanged.resize(size);
  if (n == bandCount_) {
    PreviousA = A, PreviousB = B;
    std::fill(WeightsChanged.begin(), WeightsChanged.end(), uint8_t{1});
  }
  bandCount_ = n;
  midSide_ = midSide;
  std::fill(A.begin(), A.end(), 0.0);
  std::fill(B.begin(), B.end(), 0.0);
  A[0] = 1.0;
  B[size - 1] = 1.0;
  for (size_t i = 0; i + 1 < size; ++i) A[i + 1] = 1.0 - p[i], B[i] = p[i];
  const double w = midSide ? 0.5 : 1.0;
  double sumA = 0.0, sumB = 0.0;
  for (size_t i = 0; i < size; ++i) sumA += A[i], sumB += B[i];
  for (size_t i = 0; i < size; ++i) {
    if (sumA > 0.0) A[i] *= w / sumA;
    if (sumB > 0.0) B[i] *= w / sumB;
  }
}
