// The software drawer's rectangle fills on a 1024 x 768 picture beside
// pixman on the same pixels (a8r8g8b8, the same word layout): FillRectangle
// Copy beside pixman_fill, FillRectangle AlphaBlend of a colour with alpha
// 128 beside pixman_image_fill_rectangles with OVER, and a 1024-column
// gradient. Both images are made outside the timed loops. Targets, read
// from one run: Copy within 1.1x of pixman_fill; AlphaBlend within 1.5x of
// OVER (straight alpha with exact rounding costs more per pixel than
// premultiplied OVER). The gradient is reported.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr ZRect kWhole{0, 0, kWidth - 1, kHeight - 1};

void ReportPixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void BM_FillRectangleCopy(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.FillRectangle(kWhole, ZColor(0xFF336699u), kDrawCopy);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state);
}
BENCHMARK(BM_FillRectangleCopy)->Unit(benchmark::kMicrosecond);

void BM_PixmanFill(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  for (auto _ : state) {
    pixman_fill(target.Pixels(), kWidth, 32, 0, 0, kWidth, kHeight, 0xFF336699u);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state);
}
BENCHMARK(BM_PixmanFill)->Unit(benchmark::kMicrosecond);

void BM_FillRectangleAlphaBlend(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 1, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.FillRectangle(kWhole, ZColor(0x80336699u), kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state);
}
BENCHMARK(BM_FillRectangleAlphaBlend)->Unit(benchmark::kMicrosecond);

void BM_PixmanFillRectanglesOver(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 1, true);
  pixman_image_t* image =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.Pixels(), kWidth * 4);
  // The same colour premultiplied, in pixman's 16-bit channels.
  const pixman_color_t colour{0x3333 / 2, 0x6666 / 2, 0x9999 / 2, 0x8080};
  const pixman_rectangle16_t whole{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, image, &colour, 1, &whole);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(image);
  ReportPixels(state);
}
BENCHMARK(BM_PixmanFillRectanglesOver)->Unit(benchmark::kMicrosecond);

void BM_FillRectangleGradient(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 2, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    drawer.FillRectangleGradient(kWhole, ZColor(0xFF0080FFu), ZColor(0x80FF2000u), 1, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state);
}
BENCHMARK(BM_FillRectangleGradient)->Unit(benchmark::kMicrosecond);

}  // namespace
