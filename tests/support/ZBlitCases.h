// Random one-to-one drawing cases for the blit and mask tests: a target
// with a random clip, a destination rectangle partly outside it (now and
// then inverted), a source position that may be negative or run past the
// source, a source size and a global alpha, all from a fixed seed so a
// failing case can be replayed by its index.
#pragma once

#include <cstdint>
#include <random>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "tests/support/ZTestImage.h"

namespace testsupport {

struct BlitCase {
  ZRect clip;  // as asked of the target; SetClipRect clamps it
  ZRect dst;
  ZPoint sourcePos;
  int32_t sourceWidth = 1;
  int32_t sourceHeight = 1;
  uint8_t alpha = 255;
};

class BlitCaseMaker {
 public:
  static constexpr int32_t kTargetWidth = 23;
  static constexpr int32_t kTargetHeight = 17;

  explicit BlitCaseMaker(uint32_t seed) : random_(seed) {}

  BlitCase Next() {
    BlitCase c;
    c.clip = Chance(4)
                 ? ZRect{0, 0, kTargetWidth - 1, kTargetHeight - 1}
                 : ZRect{Uniform(-4, 12), Uniform(-4, 9), Uniform(8, kTargetWidth + 4), Uniform(6, kTargetHeight + 4)};
    c.dst = {Uniform(-9, kTargetWidth), Uniform(-9, kTargetHeight), Uniform(-4, kTargetWidth + 8),
             Uniform(-4, kTargetHeight + 8)};
    if (!Chance(8)) c.dst = ZRect::Normalized(c.dst);
    c.sourceWidth = Uniform(1, 14);
    c.sourceHeight = Uniform(1, 12);
    c.sourcePos = {Uniform(-6, c.sourceWidth + 2), Uniform(-6, c.sourceHeight + 2)};
    const int32_t kind = Uniform(0, 3);
    c.alpha = static_cast<uint8_t>(kind == 0 ? 0 : (kind == 1 ? 255 : Uniform(1, 254)));
    return c;
  }

  int32_t Uniform(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random_); }
  // True once in n draws on average.
  bool Chance(int32_t n) { return Uniform(0, n - 1) == 0; }

 private:
  std::mt19937 random_;
};

// Hashed pixels whose alphas include 0 and 255 often, since both ends of
// the opacity and the transparent-target rules of Overlay and Average are
// where the arithmetic changes.
inline void FillWithEveryAlpha(ZBitmap& bitmap, uint32_t seed) {
  FillPatterned(bitmap, seed, false);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t h = ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed ^ 0x5A5Au) % 4;
      const uint32_t p = bitmap.Pixel(x, y);
      if (h == 0) bitmap.SetPixel(x, y, p & 0x00FFFFFFu);
      if (h == 1) bitmap.SetPixel(x, y, p | 0xFF000000u);
    }
}

// Hashed coverage with many bytes of 0 and 255.
inline void FillWithEveryCoverage(ZAlphaMask& mask, uint32_t seed) {
  FillPatterned(mask, seed);
  for (int32_t y = 0; y < mask.Height(); ++y)
    for (int32_t x = 0; x < mask.Width(); ++x) {
      const uint32_t h = ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed ^ 0xA5A5u) % 4;
      uint8_t& m = mask.Coverage()[x + static_cast<int64_t>(y) * mask.Width()];
      if (h == 0) m = 0;
      if (h == 1) m = 255;
    }
}

}  // namespace testsupport
