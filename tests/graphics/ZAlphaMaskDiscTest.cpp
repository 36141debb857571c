// The written disc of the equalizer's selection rings: the bytes of the
// coverage rule, overwriting what was there, scaled by the value, and
// clipped.
#include <gtest/gtest.h>

#include "graphics/ZAlphaMask.h"

namespace alpha_mask_disc_test {
namespace {

TEST(ZAlphaMaskDisc, WritesTheCoverageBytesOverWhatWasThere) {
  struct Case {
    uint8_t value, edge, full;
  } const cases[] = {
      {255, 195, 255},  // round(0.764 * 255) = 195 where the distance is sqrt 5
      {128, 98, 128},   // 195 * 129 / 256, 255 * 129 / 256
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    ZAlphaMask mask;
    mask.SetSize(9, 9);
    mask.Fill(100);
    mask.FillDisc(ZPoint{4, 4}, 2, c.value);
    for (int32_t y = 0; y < 9; ++y) {
      for (int32_t x = 0; x < 9; ++x) {
        const int32_t dx = x - 4, dy = y - 4, d2 = dx * dx + dy * dy;
        const bool inside = (dy == -2 || dy == 2) ? (dx >= -1 && dx <= 1) : (dy >= -1 && dy <= 1 && dx >= -2 && dx <= 2);
        const int32_t expected = !inside ? 100 : (d2 == 5 ? c.edge : c.full);
        EXPECT_EQ(mask.Value(x, y), expected) << int(c.value) << " at " << x << ", " << y;
      }
    }
  }
}

TEST(ZAlphaMaskDisc, ARingIsTwoDiscsAndTheClipBoundsThem) {
  ZAlphaMask ring;
  ring.SetSize(33, 33);
  ring.Fill(0);
  ring.FillDisc(ZPoint{16, 16}, 16, 255);
  ring.FillDisc(ZPoint{16, 16}, 8, 0);
  EXPECT_EQ(ring.Value(16, 16), 0);
  EXPECT_EQ(ring.Value(16, 4), 255);
  EXPECT_EQ(ring.Value(16, 0), 255);
  EXPECT_EQ(ring.Value(0, 0), 0);
  // A disc whose box misses the mask writes nothing.
  ring.FillDisc(ZPoint{100, 100}, 5, 255);
  ring.FillDisc(ZPoint{-40, 16}, 5, 255);
  EXPECT_EQ(ring.Value(0, 16), 255) << "the outer disc's own left end";
  // Radius 0 is the centre pixel alone.
  ring.Fill(0);
  ring.FillDisc(ZPoint{5, 5}, 0, 255);
  EXPECT_EQ(ring.Value(5, 5), 255);
  EXPECT_EQ(ring.Value(6, 5), 0);
}

}  // namespace
}  // namespace alpha_mask_disc_test
