// The built-in tables every generator shares, and the names of shape
// positions.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "modulation/generator/ZSignalGenerator.h"

namespace ZShapeTablesTest {

// A table holds one cycle in 8192 entries, so the peaks sit at 2048 and 6144 and the zeros at 0
// and 4096. The comparisons are exact: a value that merely rounds close to 1 or 0 fails.
TEST(ZShapeTables, QuarterWaveShapesPeakExactlyAtTheQuarters) {
  ZSignalGenerator::InitShapeTables();
  for (int32_t shape : {0, 1, 2, 3, 4, 5, 9, 10}) {
    const float* t = ZSignalGenerator::ShapeTable(shape);
    EXPECT_EQ(t[2048], 1.0f) << ZSignalGenerator::ShapeName(shape);
    EXPECT_EQ(t[6144], -1.0f) << ZSignalGenerator::ShapeName(shape);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[4096], 0.0f);
    // Each half symmetric about its middle, the second the negated first.
    for (int32_t j = 1; j < 2048; j += 97) {
      // For j = 98 this pairs entry 98 with 3998, and the next line pairs 4194 with the negated
      // 98.
      EXPECT_EQ(t[j], t[4096 - j]);
      EXPECT_EQ(t[4096 + j], -t[j]);
    }
  }
}

TEST(ZShapeTables, TheFixedShapesHoldTheirConstructedValues) {
  ZSignalGenerator::InitShapeTables();
  const float* noise = ZSignalGenerator::ShapeTable(14);
  EXPECT_EQ(noise[0], static_cast<float>(-1.0 + 38 * (2.0 / 32767.0)));
  const float* rectangle = ZSignalGenerator::ShapeTable(11);
  for (int32_t k = 0; k < 16; ++k) {
    // The edge is a ramp over 16 entries, from 0 at k = 0 to 15/15 = 1 at k = 15. The same ramp
    // closes the first half and, negated, the second.
    EXPECT_EQ(rectangle[k], static_cast<float>(k * (1.0 / 15.0)));
    EXPECT_EQ(rectangle[4095 - k], rectangle[k]);
    EXPECT_EQ(rectangle[8191 - k], -rectangle[k]);
  }
  EXPECT_EQ(rectangle[2000], 1.0f);
  EXPECT_EQ(ZSignalGenerator::ShapeTable(13)[0], 1.0f);  // saw
  EXPECT_EQ(ZSignalGenerator::ShapeTable(12)[8191], -1.0f);  // rect-saw
  const float* mess = ZSignalGenerator::ShapeTable(15);
  // -1 may occur but 1 may not. The assertion ends the test at the first bad entry instead of
  // reporting up to 8192 of them.
  for (int32_t n = 0; n < 8192; ++n) ASSERT_TRUE(mess[n] >= -1.0f && mess[n] < 1.0f) << n;

  const float* stepLeft = ZSignalGenerator::SegmentTable(15);
  const float* stepRight = ZSignalGenerator::SegmentTable(16);
  EXPECT_EQ(stepLeft[511], 0.0f);
  EXPECT_EQ(stepLeft[512], 1.0f);
  EXPECT_EQ(stepRight[511], 1.0f);
  EXPECT_EQ(stepRight[512], 0.0f);
  // Segment names follow the 16 shape names, so segment 15 has name index 31.
  EXPECT_STREQ(ZSignalGenerator::ShapeName(16 + 15), "Step left");
  // Every mirror holds its source backwards.
  const std::pair<int32_t, int32_t> mirrors[] = {{1, 2}, {3, 4}, {11, 12}, {21, 29}, {28, 36}};
  for (const auto& [source, mirror] : mirrors)
    for (int32_t i = 0; i < 1024; i += 31)
      EXPECT_EQ(ZSignalGenerator::SegmentTable(mirror)[i], ZSignalGenerator::SegmentTable(source)[1023 - i]);
}

TEST(ZShapeTables, ShapePositionsAreNamedByTheirBlend) {
  // The fraction is the share of the next shape: 5.25 is three quarters of shape 5 and one quarter
  // of shape 6. A share of 0.4% is dropped, as at 4.996 and 5.996. Positions past either end take
  // the end shape, and NaN takes the first.
  const std::pair<double, const char*> cases[] = {
      {5.25, "75% Sine, 25% Harmonics"},
      {5.0, "Sine"},
      {4.996, "Sine"},
      {5.996, "Harmonics"},
      {15.0, "Mess"},
      {99.0, "Mess"},
      {-2.0, "Exponential"},
      {14.5, "50% Noise, 50% Mess"},
      {std::nan(""), "Exponential"},
  };
  for (const auto& [position, name] : cases)
    EXPECT_EQ(ZSignalGenerator::GetShapeName(position), ZString(name)) << position;
}

TEST(ZShapeTables, NamedIndicesAndTheTablesAreCompleteOnceAnyGeneratorExists) {
  // Generators made on several threads at once all see complete tables.
  std::vector<std::thread> threads;
  // Each thread writes its own int; the packed bits of std::vector<bool> would share memory
  // between threads.
  std::vector<int> sines(4, 0);
  for (int32_t i = 0; i < 4; ++i)
    threads.emplace_back([&sines, i] {
      ZSignalGenerator generator;
      sines[static_cast<size_t>(i)] = generator.Table()[2048] == 1.0f;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(sines, std::vector<int>(4, 1));
  EXPECT_EQ(ZSignalGenerator::SineShapeIndex(), 5.0);
  EXPECT_EQ(ZSignalGenerator::TriangleShapeIndex(), 1.0);
  EXPECT_EQ(ZSignalGenerator::RectangleShapeIndex(), 11.0);
}

TEST(ZShapeTables, AReleasedWorkSlotComesBackWithItsBuffer) {
  ZSignalGenerator::FFTWorkSlot* slot = ZSignalGenerator::AcquireFFTWorkSlot();
  float* work = ZSignalGenerator::FFTWork(slot);
  // Releasing sets the caller's pointer to null, so a copy is kept to compare with the slot handed
  // out next.
  ZSignalGenerator::FFTWorkSlot* first = slot;
  ZSignalGenerator::ReleaseFFTWorkSlot(slot);
  EXPECT_EQ(slot, nullptr);
  ZSignalGenerator::FFTWorkSlot* again = ZSignalGenerator::AcquireFFTWorkSlot();
  EXPECT_EQ(again, first);
  EXPECT_EQ(ZSignalGenerator::FFTWork(again), work);
  ZSignalGenerator::ReleaseFFTWorkSlot(again);
}

}  // namespace ZShapeTablesTest
