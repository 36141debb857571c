// Bitmaps on the GUI thread: the bilinear StretchBltCopy of a 1920 x 1080
// picture onto 1280 x 720 (and of 480 x 270 onto 320 x 180, which stays in
// the caches, and an enlargement of 640 x 360 onto 1280 x 720) beside
// pixman's bilinear scaling of the same pixels (a8r8g8b8, SRC, a scale
// transform), HalveFrom of an opaque 2048 x 2048 picture beside CopyRect
// over the same source, and ApplyColorFilter with colourize and brightness
// on 512 x 512. Targets, read from one run (best with
// --benchmark_enable_random_interleaving): the stretch at most pixman's
// time at each size, the halving within 3x of the copy.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kSourceWidth = 1920;
constexpr int32_t kSourceHeight = 1080;
constexpr int32_t kTargetWidth = 1280;
constexpr int32_t kTargetHeight = 720;

const ZBitmap& Picture(int32_t width, int32_t height, bool opaque) {
  static ZBitmap cache[2];
  ZBitmap& picture = cache[opaque ? 1 : 0];
  if (picture.Width() != width || picture.Height() != height) {
    picture.SetSize(width, height);
    testsupport::FillPatterned(picture, 1, opaque);
  }
  return picture;
}

void ReportPixels(benchmark::State& state, int64_t pixelsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixelsPerIteration);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixelsPerIteration * 4);
}

// The stretch's sizes: the source's width and height, then the target's.
void StretchSizes(benchmark::internal::Benchmark* b) {
  b->Args({kSourceWidth, kSourceHeight, kTargetWidth, kTargetHeight});
  b->Args({480, 270, 320, 180});
  b->Args({640, 360, 1280, 720});
}

void BM_StretchBilinear(benchmark::State& state) {
  const auto sourceWidth = static_cast<int32_t>(state.range(0));
  const auto sourceHeight = static_cast<int32_t>(state.range(1));
  const auto targetWidth = static_cast<int32_t>(state.range(2));
  const auto targetHeight = static_cast<int32_t>(state.range(3));
  const ZBitmap& source = Picture(sourceWidth, sourceHeight, false);
  ZBitmap target(targetWidth, targetHeight);
  const ZColor opaque(0xFF000000u);
  for (auto _ : state) {
    ZRect all{0, 0, targetWidth - 1, targetHeight - 1};
    target.StretchBltCopy(all, source, 0.0f, 0.0f, static_cast<float>(sourceWidth - 1),
                          static_cast<float>(sourceHeight - 1), &opaque, ZBitmap::kBilinear);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{targetWidth} * targetHeight);
}
BENCHMARK(BM_StretchBilinear)->Apply(StretchSizes)->Unit(benchmark::kMicrosecond);

void BM_PixmanBilinear(benchmark::State& state) {
  const auto sourceWidth = static_cast<int32_t>(state.range(0));
  const auto sourceHeight = static_cast<int32_t>(state.range(1));
  const auto targetWidth = static_cast<int32_t>(state.range(2));
  const auto targetHeight = static_cast<int32_t>(state.range(3));
  // pixman reads and writes the same word layout in place.
  ZBitmap source(Picture(sourceWidth, sourceHeight, false));
  ZBitmap target(targetWidth, targetHeight);
  pixman_image_t* from =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, sourceWidth, sourceHeight, source.Pixels(), sourceWidth * 4);
  pixman_image_t* to =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, targetWidth, targetHeight, target.Pixels(), targetWidth * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(sourceWidth) / targetWidth),
                              pixman_double_to_fixed(static_cast<double>(sourceHeight) / targetHeight));
  pixman_image_set_transform(from, &scale);
  pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, targetWidth, targetHeight);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  ReportPixels(state, int64_t{targetWidth} * targetHeight);
}
BENCHMARK(BM_PixmanBilinear)->Apply(StretchSizes)->Unit(benchmark::kMicrosecond);

void BM_HalveFrom(benchmark::State& state) {
  const ZBitmap& source = Picture(2048, 2048, true);
  ZBitmap half;
  for (auto _ : state) {
    half.HalveFrom(source);
    benchmark::DoNotOptimize(half.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{2048} * 2048);
}
BENCHMARK(BM_HalveFrom)->Unit(benchmark::kMillisecond);

void BM_CopyRect(benchmark::State& state) {
  const ZBitmap& source = Picture(2048, 2048, true);
  ZBitmap copy(2048, 2048);
  for (auto _ : state) {
    ZRect all{0, 0, 2047, 2047};
    int32_t x = 0;
    int32_t y = 0;
    copy.CopyRect(all, source, x, y);
    benchmark::DoNotOptimize(copy.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{2048} * 2048);
}
BENCHMARK(BM_CopyRect)->Unit(benchmark::kMillisecond);

void BM_ApplyColorFilter(benchmark::State& state) {
  ZColorFilter filter;
  filter.colorizeEnable = true;
  filter.colorize = ZColor(0xC04080C0u);
  filter.colorizeBrightness = true;
  filter.colorizeAlgorithm = 1;
  filter.adjustBrightness = 0.1;
  ZBitmap image(512, 512);
  for (auto _ : state) {
    state.PauseTiming();
    image.Assign(Picture(512, 512, false));
    state.ResumeTiming();
    image.ApplyColorFilter(filter);
    benchmark::DoNotOptimize(image.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{512} * 512);
}
BENCHMARK(BM_ApplyColorFilter)->Unit(benchmark::kMillisecond);

}  // namespace
