// The software drawer's scaled blits beside pixman on the same pixels
// (a8r8g8b8, the same word layout; pixman's copies premultiplied, as it
// expects): StretchBlt AlphaBlend of a 256 x 256 translucent picture onto
// 512 x 512 beside pixman OVER with a scale transform and bilinear
// filtering; RotatedBlt AlphaBlend of 128 x 128 onto 128 x 128 at 30
// degrees beside pixman OVER with the same turn about the centre, bilinear;
// StretchBltH AlphaBlend of 64 columns onto 1024 over 200 rows. Pictures
// and images are made outside the timed loops. Targets, read from one run:
// RotatedBlt at most 1.0 times pixman, StretchBlt within 2x (each pixel
// takes a fresh single-precision position and a bilinear read of
// straight-alpha pixels with ties-to-even 8-bit weights, with no
// incremental stepping, where pixman steps its fixed-point positions). The
// one-axis stretch is reported.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace {

void ReportPixels(benchmark::State& state, int64_t pixelsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixelsPerIteration);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixelsPerIteration * 4);
}

ZBitmap Patterned(int32_t width, int32_t height, uint32_t seed, bool opaque) {
  ZBitmap b(width, height);
  testsupport::FillPatterned(b, seed, opaque);
  return b;
}

// The picture as pixman reads a8r8g8b8: colour channels times alpha / 255.
ZBitmap Premultiplied(const ZBitmap& picture) {
  ZBitmap p(picture);
  for (int32_t y = 0; y < p.Height(); ++y)
    for (int32_t x = 0; x < p.Width(); ++x) {
      const uint32_t w = p.Pixel(x, y);
      const uint32_t a = w >> 24;
      uint32_t out = a << 24;
      for (int shift = 0; shift < 24; shift += 8) out |= ((((w >> shift) & 255u) * a + 127u) / 255u) << shift;
      p.SetPixel(x, y, out);
    }
  return p;
}

pixman_image_t* Image(ZBitmap& b) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, b.Width(), b.Height(), b.Pixels(), b.Width() * 4);
}

void PixmanOver(benchmark::State& state, ZBitmap& source, ZBitmap& target, const pixman_f_transform& toSource) {
  pixman_image_t* from = Image(source);
  pixman_image_t* to = Image(target);
  pixman_transform_t transform;
  pixman_transform_from_pixman_f_transform(&transform, &toSource);
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, target.Width(), target.Height());
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  ReportPixels(state, int64_t{target.Width()} * target.Height());
}

void BM_StretchBltAlphaBlend(benchmark::State& state) {
  const ZBitmap source = Patterned(256, 256, 1, false);
  ZBitmap target = Patterned(512, 512, 2, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.StretchBlt(ZRect{0, 0, 511, 511}, &source, ZRect{0, 0, 255, 255}, 255, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{512} * 512);
}
BENCHMARK(BM_StretchBltAlphaBlend)->Unit(benchmark::kMicrosecond);

void BM_PixmanScaledOver(benchmark::State& state) {
  ZBitmap source = Premultiplied(Patterned(256, 256, 1, false));
  ZBitmap target = Patterned(512, 512, 2, true);
  pixman_f_transform scale;
  pixman_f_transform_init_scale(&scale, 0.5, 0.5);
  PixmanOver(state, source, target, scale);
}
BENCHMARK(BM_PixmanScaledOver)->Unit(benchmark::kMicrosecond);

constexpr double kTurn = 30.0 * 3.14159265358979323846 / 180.0;

void BM_RotatedBltAlphaBlend(benchmark::State& state) {
  const ZBitmap source = Patterned(128, 128, 3, false);
  ZBitmap target = Patterned(128, 128, 4, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.RotatedBlt(ZRect{0, 0, 127, 127}, &source, ZRect{0, 0, 127, 127}, static_cast<float>(kTurn), 255,
                      kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{128} * 128);
}
BENCHMARK(BM_RotatedBltAlphaBlend)->Unit(benchmark::kMicrosecond);

void BM_PixmanRotatedOver(benchmark::State& state) {
  ZBitmap source = Premultiplied(Patterned(128, 128, 3, false));
  ZBitmap target = Patterned(128, 128, 4, true);
  // Destination to source: about the centre, turned the drawer's way.
  pixman_f_transform turn;
  pixman_f_transform_init_translate(&turn, -64.0, -64.0);
  pixman_f_transform_rotate(&turn, nullptr, std::cos(kTurn), std::sin(kTurn));
  pixman_f_transform_translate(&turn, nullptr, 64.0, 64.0);
  PixmanOver(state, source, target, turn);
}
BENCHMARK(BM_PixmanRotatedOver)->Unit(benchmark::kMicrosecond);

void BM_StretchBltHAlphaBlend(benchmark::State& state) {
  const ZBitmap source = Patterned(64, 200, 5, false);
  ZBitmap target = Patterned(1024, 200, 6, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.StretchBltH(ZRect{0, 0, 1023, 199}, &source, ZRect{0, 0, 63, 199}, 255, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{1024} * 200);
}
BENCHMARK(BM_StretchBltHAlphaBlend)->Unit(benchmark::kMicrosecond);

}  // namespace
