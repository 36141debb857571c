// The windowed-sinc read of the fractional-delay ring: its kernel table at
// the telling points, the taps' sum on a constant, the band-limited centre
// tap, the ring's ends against its middle, and negative positions.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/common/ZFractionalDelayRing.h"

namespace sinc_read_test {

namespace {

void Fill(ZFractionalDelayRing& ring, int32_t size, float (*value)(int32_t)) {
  ring.Resize(size);
  for (int32_t i = 0; i < ring.Size; ++i) ring.Buffer[i] = value(i);
}

TEST(SincRead, KernelTableMeetsItsTellingEntries) {
  const double* h = SincKernelTable();
  const struct {
    double u;
    double value;
  } cases[] = {{0.0, 0.8314723729548406},   {0.5, 0.6124609274882937},    {1.0, 0.1586992324220288},
               {2.0, -0.13174368939679199}, {5.0, 0.021746367042796304}, {10.0, 0.006634270236629583}};
  for (const auto& c : cases)
    EXPECT_NEAR(h[static_cast<int32_t>(c.u * kSincStepsPerTap)], c.value, 1e-5) << "u = " << c.u;
  EXPECT_EQ(h[0], 0.8314723729548406);
  // The window falls to about zero at the table's end.
  EXPECT_LT(std::fabs(h[kSincTableSize - 1]), 1e-4);
}

TEST(SincRead, ConstantOneReadsTheTapsSum) {
  float window[kSincTaps];
  for (float& v : window) v = 1.0f;
  for (int32_t j = 0; j < 100; ++j) {
    const double f = j / 100.0;
    const float y = SincInterpolate(window, f);
    // The window's sum dips towards 1 only where the far left tap nears
    // the window's end (f close to 1).
    if (f <= 0.9) {
      EXPECT_GE(y, 1.000005f) << "f = " << f;
    }
    EXPECT_GE(y, 1.0f) << "f = " << f;
    EXPECT_LE(y, 1.00002f) << "f = " << f;
  }
}

TEST(SincRead, IntegerPositionMixesTheNeighbours) {
  float window[kSincTaps] = {};
  window[18] = 1.0f;
  EXPECT_NEAR(SincInterpolate(window, 0.0), 0.8314723729548406, 1e-7);
  window[17] = 0.5f;
  window[20] = -0.25f;
  const double* h = SincKernelTable();
  const double expected = 0.8314723729548406 + 0.5 * h[kSincStepsPerTap] - 0.25 * h[2 * kSincStepsPerTap];
  EXPECT_NEAR(SincInterpolate(window, 0.0), expected, 1e-6);
  EXPECT_NE(SincInterpolate(window, 0.0), window[18]);
}

TEST(SincRead, RingEndsReadAsTheMiddle) {
  // A ring of 64 with a smooth signal, and its copy rotated so that the
  // same samples lie mid-ring: the reads across the wrap match.
  const int32_t size = 64;
  ZFractionalDelayRing ring, shifted;
  Fill(ring, size, [](int32_t i) { return static_cast<float>(std::sin(0.3 * i)); });
  Fill(shifted, size, [](int32_t i) { return static_cast<float>(std::sin(0.3 * ((i + 32) % 64))); });
  for (const int32_t index : {0, 3, 17, 18, 45, 46, 63}) {
    for (const double f : {0.0, 0.25, 0.8}) {
      const float wrapped = ReadSincAt(ring, index, f);
      const float middle = ReadSincAt(shifted, index - 32, f);
      EXPECT_EQ(wrapped, middle) << index << " " << f;
    }
  }
  // A position read through the base offset and write index lands on the
  // same ring index.
  ring.WriteIndex = 5;
  ring.BaseOffset = 40.0;
  EXPECT_EQ(ReadSinc(ring, -2.75), ReadSincAt(ring, 42, 0.25));
}

TEST(SincRead, NegativePositionReadsAtItsFloor) {
  ZFractionalDelayRing ring;
  Fill(ring, 128, [](int32_t i) { return static_cast<float>(std::cos(0.2 * i)); });
  // x = -0.25 is ring index -1 (= 127) at f = 0.75.
  EXPECT_EQ(ReadSinc(ring, -0.25), ReadSincAt(ring, 127, 0.75));
  // A smooth signal reads close to its value between the samples.
  ring.BaseOffset = 60.0;
  EXPECT_NEAR(ReadSinc(ring, 0.5), std::cos(0.2 * 60.5), 2e-4);
}

}  // namespace

}  // namespace sinc_read_test
