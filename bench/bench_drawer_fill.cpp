// The software drawer's rectangle fills on a 1024 x 768 picture beside
// pixman on the same pixels (a8r8g8b8, the same word layout): FillRectangle
// Copy beside pixman_fill, FillRectangle AlphaBlend of a colour with alpha
// 128 beside pixman_image_fill_rectangles with OVER, and two-colour
// gradients across and down 1024 x 768 and 200 x 24 beside pixman's linear
// gradient of the same colours (AlphaBlend beside OVER, Copy beside SRC).
// Images are made outside the timed loops. Targets, read from one run
// (best with --benchmark_enable_random_interleaving): Copy within 1.1x of
// pixman_fill; AlphaBlend within 1.5x of OVER (straight alpha with exact
// rounding costs more per pixel than premultiplied OVER); every gradient
// at most pixman's time.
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

// The gradients' cases: width, height, direction (1: colour1 at the left
// edge, 0: at the top) and mode (AlphaBlend, or Copy beside pixman's SRC).
void GradientCases(benchmark::internal::Benchmark* b) {
  for (const int64_t mode : {int64_t{kDrawAlphaBlend}, int64_t{kDrawCopy}})
    for (const int64_t direction : {1, 0}) {
      b->Args({kWidth, kHeight, direction, mode});
      b->Args({200, 24, direction, mode});  // a control's background
    }
}

constexpr uint32_t kGradientFrom = 0xFF0080FFu;
constexpr uint32_t kGradientTo = 0x80FF2000u;

void BM_FillRectangleGradient(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  ZBitmap target(width, height);
  testsupport::FillPatterned(target, 2, true);
  ZDrawerToZBitmap drawer(&target);
  const ZRect whole{0, 0, width - 1, height - 1};
  for (auto _ : state) {
    drawer.FillRectangleGradient(whole, ZColor(kGradientFrom), ZColor(kGradientTo),
                                 static_cast<int32_t>(state.range(2)), static_cast<ZDrawMode>(state.range(3)));
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width * height);
}
BENCHMARK(BM_FillRectangleGradient)->Apply(GradientCases)->Unit(benchmark::kMicrosecond);

// The same two colours in pixman's premultiplied 16-bit channels.
pixman_color_t PixmanColour(uint32_t argb) {
  const uint32_t a = argb >> 24;
  const auto channel = [&](int shift) { return static_cast<uint16_t>(((argb >> shift) & 255u) * a * 0x101u / 255u); };
  return pixman_color_t{channel(16), channel(8), channel(0), static_cast<uint16_t>(a * 0x101u)};
}

void BM_PixmanLinearGradient(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  ZBitmap target(width, height);
  testsupport::FillPatterned(target, 2, true);
  pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.Pixels(), width * 4);
  // From the first pixel's centre to the last one's, along x or y.
  const bool across = state.range(2) == 1;
  const pixman_point_fixed_t from{pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5)};
  const pixman_point_fixed_t to{pixman_double_to_fixed(across ? width - 0.5 : 0.5),
                                pixman_double_to_fixed(across ? 0.5 : height - 0.5)};
  const pixman_gradient_stop_t stops[2] = {{pixman_int_to_fixed(0), PixmanColour(kGradientFrom)},
                                           {pixman_int_to_fixed(1), PixmanColour(kGradientTo)}};
  pixman_image_t* gradient = pixman_image_create_linear_gradient(&from, &to, stops, 2);
  const pixman_op_t op = state.range(3) == kDrawCopy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  for (auto _ : state) {
    pixman_image_composite32(op, gradient, nullptr, image, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(gradient);
  pixman_image_unref(image);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * width * height);
}
BENCHMARK(BM_PixmanLinearGradient)->Apply(GradientCases)->Unit(benchmark::kMicrosecond);

}  // namespace
