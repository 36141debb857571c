// The software drawer's round shapes on a 512 x 512 picture beside cairo's
// image backend on the same pixels (ARGB32, the same word layout), OVER
// with a translucent colour (alpha 128), cairo with its default
// anti-aliasing: FillCircle at radius 4, 20 and 200 beside cairo_arc
// filled, FillRoundRectangle 300 x 80 with radius 8 beside the same
// rounded path filled, Circle at radius 20 and 200 and RoundRectangle
// beside the same paths stroked at width 1.0. Last, ours against ours:
// FillCircle at the largest radius (46340) centred on the picture, whose
// work is bounded by the clip, beside FillRectangle of the whole picture.
// Surfaces and contexts are made outside the timed loops. Targets, read
// from one run: the fills within 1.0x of cairo, the outlines within 1.5x,
// the huge disc within 1.5x of the rectangle.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <numbers>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kSize = 512;
const ZColor kColour(0x80336699u);
constexpr ZPoint kCentre{256, 256};
constexpr ZRect kPanel{106, 216, 405, 295};  // 300 x 80
constexpr int32_t kPanelRadius = 8;

struct CairoTarget {
  explicit CairoTarget(ZBitmap& bitmap)
      : surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Pixels()),
                                                    CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4)),
        cr(cairo_create(surface)) {
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 128 / 255.0);
    cairo_set_line_width(cr, 1.0);
  }
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;
  // A circle through pixel centres.
  void Circle(double radius) {
    cairo_new_path(cr);
    cairo_arc(cr, kCentre.x + 0.5, kCentre.y + 0.5, radius, 0.0, 2.0 * std::numbers::pi);
  }
  // The panel's rounded outline through the centres of its edge pixels.
  void Panel() {
    const double l = kPanel.left + 0.5, t = kPanel.top + 0.5, r = kPanel.right + 0.5, b = kPanel.bottom + 0.5;
    const double k = kPanelRadius, h = std::numbers::pi / 2;
    cairo_new_path(cr);
    cairo_arc(cr, r - k, t + k, k, -h, 0.0);
    cairo_arc(cr, r - k, b - k, k, 0.0, h);
    cairo_arc(cr, l + k, b - k, k, h, 2 * h);
    cairo_arc(cr, l + k, t + k, k, 2 * h, 3 * h);
    cairo_close_path(cr);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

void Finish(ZBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels());
  benchmark::ClobberMemory();
}

template <typename Draw>
void Ours(benchmark::State& state, Draw draw) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 1, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    draw(drawer);
    Finish(target);
  }
}

template <typename Draw>
void Cairo(benchmark::State& state, Draw draw) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 1, true);
  CairoTarget cairo(target);
  for (auto _ : state) {
    draw(cairo);
    cairo_surface_flush(cairo.surface);
    Finish(target);
  }
}

// --- filled

void BM_FillCircleOurs(benchmark::State& state) {
  const auto r = static_cast<int32_t>(state.range(0));
  Ours(state, [&](ZDrawer& d) { d.FillCircle(kCentre, r, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_FillCircleOurs)->Arg(4)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FillCircleCairo(benchmark::State& state) {
  const double r = static_cast<double>(state.range(0));
  Cairo(state, [&](CairoTarget& c) {
    c.Circle(r);
    cairo_fill(c.cr);
  });
}
BENCHMARK(BM_FillCircleCairo)->Arg(4)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FillRoundRectangleOurs(benchmark::State& state) {
  Ours(state, [&](ZDrawer& d) { d.FillRoundRectangle(kPanel, kPanelRadius, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_FillRoundRectangleOurs)->Unit(benchmark::kMicrosecond);

void BM_FillRoundRectangleCairo(benchmark::State& state) {
  Cairo(state, [&](CairoTarget& c) {
    c.Panel();
    cairo_fill(c.cr);
  });
}
BENCHMARK(BM_FillRoundRectangleCairo)->Unit(benchmark::kMicrosecond);

// --- outlines

void BM_CircleOurs(benchmark::State& state) {
  const auto r = static_cast<int32_t>(state.range(0));
  Ours(state, [&](ZDrawer& d) { d.Circle(kCentre, r, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_CircleOurs)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CircleCairo(benchmark::State& state) {
  const double r = static_cast<double>(state.range(0));
  Cairo(state, [&](CairoTarget& c) {
    c.Circle(r);
    cairo_stroke(c.cr);
  });
}
BENCHMARK(BM_CircleCairo)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_RoundRectangleOurs(benchmark::State& state) {
  Ours(state, [&](ZDrawer& d) { d.RoundRectangle(kPanel, kPanelRadius, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_RoundRectangleOurs)->Unit(benchmark::kMicrosecond);

void BM_RoundRectangleCairo(benchmark::State& state) {
  Cairo(state, [&](CairoTarget& c) {
    c.Panel();
    cairo_stroke(c.cr);
  });
}
BENCHMARK(BM_RoundRectangleCairo)->Unit(benchmark::kMicrosecond);

// --- ours against ours: a disc far larger than the picture

void BM_HugeDisc(benchmark::State& state) {
  Ours(state, [&](ZDrawer& d) { d.FillCircle(kCentre, 46340, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_HugeDisc)->Unit(benchmark::kMicrosecond);

void BM_WholePictureRectangle(benchmark::State& state) {
  Ours(state, [&](ZDrawer& d) { d.FillRectangle(ZRect{0, 0, kSize - 1, kSize - 1}, kColour, kDrawAlphaBlend); });
}
BENCHMARK(BM_WholePictureRectangle)->Unit(benchmark::kMicrosecond);

}  // namespace
