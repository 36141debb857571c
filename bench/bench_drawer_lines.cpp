// The software drawer's lines and outlines on a 1024 x 256 picture beside
// cairo's image backend on the same pixels (ARGB32, the same word layout):
// a 1000-point curve across the width, its y a fixed random walk within
// 200 rows, as a LineToF run in AlphaBlend (opaque and at alpha 128) and
// as integer LineTo calls, beside cairo_stroke at width 1.0 with the
// default anti-aliasing and OVER; and 1000 Rectangle outlines of 40 x 20
// beside cairo rectangles at half-pixel corners (so that both draw
// one-pixel outlines) stroked at width 1 without anti-aliasing. Surfaces
// and contexts are made outside the timed loops. Targets, read from one
// run: each of ours within 1.5x of its cairo counterpart.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 256;
constexpr int32_t kCurvePoints = 1000;
constexpr int32_t kOutlines = 1000;

// x across the width, y a random walk kept within rows 28 to 227.
std::vector<ZPointF> Curve() {
  std::vector<ZPointF> points(kCurvePoints);
  uint32_t seed = 74;
  double y = 128.0;
  for (int32_t i = 0; i < kCurvePoints; ++i) {
    seed = seed * 1664525u + 1013904223u;
    y += (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 8.0;
    y = y < 28.0 ? 28.0 : (y > 227.0 ? 227.0 : y);
    points[static_cast<size_t>(i)] = ZPointF{0.5 + i * (kWidth - 2) / static_cast<double>(kCurvePoints - 1), y};
  }
  return points;
}

// Top-left corners of the outlines, spread over the picture.
std::vector<ZPoint> Corners() {
  std::vector<ZPoint> corners(kOutlines);
  uint32_t seed = 116;
  for (ZPoint& p : corners) {
    seed = seed * 1664525u + 1013904223u;
    p.x = static_cast<int32_t>((seed >> 8) % (kWidth - 40));
    seed = seed * 1664525u + 1013904223u;
    p.y = static_cast<int32_t>((seed >> 8) % (kHeight - 20));
  }
  return corners;
}

struct CairoTarget {
  explicit CairoTarget(ZBitmap& bitmap)
      : surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Pixels()),
                                                    CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4)),
        cr(cairo_create(surface)) {}
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;
  cairo_surface_t* surface;
  cairo_t* cr;
};

void ReportPoints(benchmark::State& state, int64_t perIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

void BM_LineToFCurve(benchmark::State& state) {
  const uint32_t alpha = static_cast<uint32_t>(state.range(0));
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 1, true);
  ZDrawerToZBitmap drawer(&target);
  const std::vector<ZPointF> curve = Curve();
  const ZPen pen{ZColor(alpha << 24 | 0x336699u), 1, kDrawAlphaBlend};
  for (auto _ : state) {
    for (const ZPointF& p : curve) drawer.LineToF(p, pen);
    drawer.LineToF();
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPoints(state, kCurvePoints);
}
BENCHMARK(BM_LineToFCurve)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_LineToCurve(benchmark::State& state) {
  const uint32_t alpha = static_cast<uint32_t>(state.range(0));
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 1, true);
  ZDrawerToZBitmap drawer(&target);
  std::vector<ZPoint> curve;
  for (const ZPointF& p : Curve()) curve.push_back(ZPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
  const ZPen pen{ZColor(alpha << 24 | 0x336699u), 1, kDrawAlphaBlend};
  for (auto _ : state) {
    for (const ZPoint& p : curve) drawer.LineTo(p, pen);
    drawer.LineToF();
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPoints(state, kCurvePoints);
}
BENCHMARK(BM_LineToCurve)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_CairoStrokeCurve(benchmark::State& state) {
  const double alpha = static_cast<double>(state.range(0)) / 255.0;
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 1, true);
  CairoTarget cairo(target);
  const std::vector<ZPointF> curve = Curve();
  cairo_set_line_width(cairo.cr, 1.0);
  cairo_set_operator(cairo.cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cairo.cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, alpha);
  for (auto _ : state) {
    cairo_move_to(cairo.cr, curve[0].x, curve[0].y);
    for (size_t i = 1; i < curve.size(); ++i) cairo_line_to(cairo.cr, curve[i].x, curve[i].y);
    cairo_stroke(cairo.cr);
    cairo_surface_flush(cairo.surface);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPoints(state, kCurvePoints);
}
BENCHMARK(BM_CairoStrokeCurve)->Arg(255)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_RectangleOutlines(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 2, true);
  ZDrawerToZBitmap drawer(&target);
  const std::vector<ZPoint> corners = Corners();
  for (auto _ : state) {
    for (const ZPoint& p : corners)
      drawer.Rectangle(ZRect{p.x, p.y, p.x + 39, p.y + 19}, ZColor(0xFF336699u), kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPoints(state, kOutlines);
}
BENCHMARK(BM_RectangleOutlines)->Unit(benchmark::kMicrosecond);

void BM_CairoRectangleOutlines(benchmark::State& state) {
  ZBitmap target(kWidth, kHeight);
  testsupport::FillPatterned(target, 2, true);
  CairoTarget cairo(target);
  const std::vector<ZPoint> corners = Corners();
  cairo_set_line_width(cairo.cr, 1.0);
  cairo_set_antialias(cairo.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cairo.cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cairo.cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0);
  for (auto _ : state) {
    for (const ZPoint& p : corners) {
      cairo_rectangle(cairo.cr, p.x + 0.5, p.y + 0.5, 39.0, 19.0);
      cairo_stroke(cairo.cr);
    }
    cairo_surface_flush(cairo.surface);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPoints(state, kOutlines);
}
BENCHMARK(BM_CairoRectangleOutlines)->Unit(benchmark::kMicrosecond);

}  // namespace
