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

// Every colour byte pair (d, s) meets every opacity: 256 rows whose pixel
// i carries the pairs 3i, 3i + 1 and 3i + 2 (modulo 65536) in its three
// colour channels and the source alpha (i + row) % 256, the opacity itself
// at global alpha 255, so each pair takes each opacity in one row, among
// neighbours of the others. The products and differences a build forms
// wrap at 16 bits; this is where a carry or a sign in the bits it keeps
// would show, in any channel. (The opacity at the other global alphas,
// which feeds the same mix, is the case above.)
TEST(PixelBlendKernel, EveryBuildMixesEveryBytePairAtEveryOpacityAsDefined) {
  constexpr int32_t kPairs = 256 * 256;
  // Whole steps of every build: no pixel here takes the one-pixel tail.
  constexpr int32_t n = ((kPairs + 2) / 3 + 15) / 16 * 16;
  const auto pairByte = [](int32_t k, int32_t side) {  // side 0: d, 1: s
    return static_cast<uint32_t>(k % kPairs >> (8 * side)) & 0xFFu;
  };
  kerneltest::ForEachBuild(zkernel::AlphaBlendRow, [&](auto build, const char* name) {
    std::vector<uint32_t> s(n), d0(n), d(n);
    for (int32_t row = 0; row < 256; ++row) {
      for (int32_t i = 0; i < n; ++i) {
        uint32_t dw = static_cast<uint32_t>(i * 7 + row) % 256 << 24;
        uint32_t sw = static_cast<uint32_t>(i + row) % 256 << 24;
        for (int32_t c = 0; c < 3; ++c) {
          dw |= pairByte(3 * i + c, 0) << (8 * c);
          sw |= pairByte(3 * i + c, 1) << (8 * c);
        }
        d0[i] = dw;
        s[i] = sw;
      }
      d = d0;
      build(d.data(), s.data(), n, 255);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(d[i], Reference(d0[i], s[i], 255))
            << name << " row " << row << " at " << i << std::hex << " d " << d0[i] << " s " << s[i];
    }
  });
}

}  // namespace

}  // namespace pixel_blend_kernel_test
