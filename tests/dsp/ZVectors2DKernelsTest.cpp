// The 2-D vector kernels: unit vectors (a zero one stays zero), quarter
// turns, both in place.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/kernels/ZVectors2DKernels.h"

namespace ZVectors2DKernelsTest {

TEST(ZVectors2DKernels, NormalizeGivesUnitVectorsInPlace) {
  double v[] = {3.0, 4.0, 0.0, 0.0, -1e-3, 0.0, 1e-6, 1e-6, -2.0, 2.0};
  zkernel::NormalizeVectors2D(v, v, 5);
  const double want[] = {0.6, 0.8, 0.0, 0.0, -1.0, 0.0, 1e-6 / 1e-5, 1e-6 / 1e-5, -std::sqrt(0.5), std::sqrt(0.5)};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(v[i], want[i], 1e-15) << i;
}

TEST(ZVectors2DKernels, RotateTurnsAQuarterCounterClockwiseInPlace) {
  double v[] = {1.0, 0.0, 0.0, 1.0, 2.5, -3.0};
  zkernel::RotateVectors2D(v, v, 3);
  const double want[] = {-0.0, 1.0, -1.0, 0.0, 3.0, 2.5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], want[i]) << i;
}

}  // namespace ZVectors2DKernelsTest
