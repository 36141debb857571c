// 4-channel 8-bit image regions: fill and copy against pixel-by-pixel
// loops, including copies within one image in every direction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vector/ZImageRegion.h"

namespace vector_image_region_test {

namespace {

constexpr int32_t kWidth = 13;
constexpr int32_t kHeight = 9;
constexpr int32_t kStride = kWidth * 4;

// An image whose every byte differs from its neighbours.
std::vector<uint8_t> Pattern(int32_t bytes, uint8_t seed) {
  std::vector<uint8_t> v(bytes);
  for (int32_t i = 0; i < bytes; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed);
  return v;
}

// Naive copy of a w x h region through a temporary, for overlap cases.
void NaiveCopy(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int32_t w,
               int32_t h) {
  std::vector<uint8_t> tmp(static_cast<size_t>(w) * 4 * h);
  for (int32_t y = 0; y < h; ++y) std::memcpy(&tmp[y * w * 4], src + y * srcStride, w * 4);
  for (int32_t y = 0; y < h; ++y) std::memcpy(dst + y * dstStride, &tmp[y * w * 4], w * 4);
}

TEST(ZImageRegionTest, FillSetsOnlyTheRegion) {
  auto image = Pattern(kStride * kHeight, 1);
  auto want = image;
  const uint8_t pixel[4] = {10, 20, 30, 40};
  for (int32_t y = 2; y < 2 + 5; ++y) {
    for (int32_t x = 3; x < 3 + 7; ++x) std::memcpy(&want[y * kStride + x * 4], pixel, 4);
  }
  zimage::FillRegion(pixel, image.data() + 2 * kStride + 3 * 4, kStride, 7, 5);
  EXPECT_EQ(image, want);

  zimage::FillRegion(pixel, image.data(), kStride, 0, 5);
  zimage::FillRegion(pixel, image.data(), kStride, 5, -1);
  EXPECT_EQ(image, want);
}

TEST(ZImageRegionTest, CopyBetweenImagesWithDifferentStrides) {
  const int32_t srcStride = 20 * 4 + 3;  // rows need not be whole pixels apart
  const auto src = Pattern(srcStride * 12, 5);
  auto dst = Pattern(kStride * kHeight, 9);
  auto want = dst;
  NaiveCopy(src.data() + srcStride + 8, srcStride, want.data() + kStride + 4, kStride, 11, 7);
  zimage::CopyRegion(src.data() + srcStride + 8, srcStride, dst.data() + kStride + 4, kStride, 11,
                     7);
  EXPECT_EQ(dst, want);
}

// Scrolling within one image: the region moves by (dx, dy) pixels and
// overlaps itself; every direction must read each pixel before it is
// overwritten.
TEST(ZImageRegionTest, CopyWithinOneImageHandlesOverlapInEveryDirection) {
  const int32_t moves[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 3}, {-2, -3}, {3, -2}, {-3, 2}};
  for (const auto& m : moves) {
    SCOPED_TRACE(std::to_string(m[0]) + "," + std::to_string(m[1]));
    auto image = Pattern(kStride * kHeight, 3);
    auto want = image;
    const int32_t w = 6, h = 3, x0 = 4, y0 = 3;  // stays inside for moves up to 3
    const int32_t from = y0 * kStride + x0 * 4;
    const int32_t to = (y0 + m[1]) * kStride + (x0 + m[0]) * 4;
    NaiveCopy(want.data() + from, kStride, want.data() + to, kStride, w, h);
    zimage::CopyRegion(image.data() + from, kStride, image.data() + to, kStride, w, h);
    EXPECT_EQ(image, want);
  }
}

// A bottom-up image walks its rows with a negative stride.
TEST(ZImageRegionTest, NegativeStrideWalksRowsUpwards) {
  auto image = Pattern(kStride * kHeight, 11);
  auto want = image;
  uint8_t* lastRow = image.data() + (kHeight - 1) * kStride;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  for (int32_t y = kHeight - 3; y < kHeight; ++y) {
    for (int32_t x = 0; x < 2; ++x) std::memcpy(&want[y * kStride + x * 4], pixel, 4);
  }
  zimage::FillRegion(pixel, lastRow, -kStride, 2, 3);
  EXPECT_EQ(image, want);

  // One row up inside a bottom-up image, overlapping.
  auto scrolled = Pattern(kStride * kHeight, 13);
  auto wantScrolled = scrolled;
  uint8_t* base = scrolled.data() + (kHeight - 1) * kStride;
  std::vector<uint8_t> tmp(5 * 6 * 4);  // naive, through a temporary, rows counted upwards
  for (int32_t k = 0; k < 5; ++k)
    std::memcpy(&tmp[k * 24], wantScrolled.data() + (kHeight - 1 - k) * kStride, 24);
  for (int32_t k = 0; k < 5; ++k)
    std::memcpy(wantScrolled.data() + (kHeight - 2 - k) * kStride, &tmp[k * 24], 24);
  zimage::CopyRegion(base, -kStride, base - kStride, -kStride, 6, 5);
  EXPECT_EQ(scrolled, wantScrolled);
}

}  // namespace

}  // namespace vector_image_region_test
