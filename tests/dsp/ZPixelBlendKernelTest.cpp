#include "dsp/kernels/ZPixelBlendKernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace pixel_blend_kernel_test {

namespace {

// AlphaBlend of one pixel exactly as defined, channel by channel.
uint32_t Reference(uint32_t d, uint32_t s, uint32_t alpha) {
  const uint32_t a = (((s >> 24) + 1) * alpha) >> 8;
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t dc = (d >> shift) & 0xFFu;
    const uint32_t sc = (s >> shift) & 0xFFu;
    const uint32_t mixed = a == 0 ? dc : a == 255 ? sc : (dc * (255 - a) + sc * a) >> 8;
    out |= mixed << shift;
  }
  return out;
}

// Sources whose groups mix every kind: random words, the end opacities
// 0 and 255 scattered, and whole runs of transparent pixels (a group the
// kernel skips) and of opaque ones.
std::vector<uint32_t> Source(int32_t n, uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<uint32_t> s(n > 0 ? n : 0);
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()); ++i) {
    uint32_t w = engine();
    const uint32_t kind = engine() % 8;
    if (kind == 0) w &= 0x00FFFFFFu;
    if (kind == 1) w |= 0xFF000000u;
    if ((i / 16) % 5 == 3) w &= 0x00FFFFFFu;
    if ((i / 16) % 5 == 4) w |= 0xFF000000u;
    s[i] = w;
  }
  return s;
}

TEST(PixelBlendKernel, EveryBuildBlendsAsDefinedAtEveryGlobalAlpha) {
  kerneltest::ForEachBuild(zkernel::AlphaBlendRow, [](auto build, const char* name) {
    for (const int32_t n : {-5, 0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 100}) {
      for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
        const std::vector<uint32_t> s = Source(n, 11u + static_cast<uint32_t>(n) * 7u + alpha);
        const std::vector<uint32_t> d0 = Source(n, 99u + static_cast<uint32_t>(n));
        kerneltest::Guarded<uint32_t> d(n, d0);
        build(d.data(), s.data(), n, alpha);
        ASSERT_TRUE(d.Intact()) << name << " n " << n;
        for (int32_t i = 0; i < n; ++i)
          ASSERT_EQ(d[i], Reference(d0[i], s[i], alpha)) << name << " n " << n << " alpha " << alpha << " at " << i;
      }
    }
  });
}

}  // namespace

}  // namespace pixel_blend_kernel_test
