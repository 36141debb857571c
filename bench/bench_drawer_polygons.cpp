// The software drawer's filled polygons, triangles, graphs and polylines on
// a 512 x 512 picture beside cairo's image backend on the same pixels
// (ARGB32, the same word layout), non-zero winding, CAIRO_ANTIALIAS_NONE
// for the aliased fills and OVER with a translucent colour (alpha 128):
// a five-point star 400 pixels across drawn in one stroke, a 200-point
// random polygon, 10 000 triangles of about 10 pixels, a 1000-point
// horizontal graph beside the same closed path filled, and a 1000-point
// PolyLineF beside cairo_stroke at width 1.0 with the default
// anti-aliasing. Last, ours against ours: the star with one point moved to
// y = -2e9 beside the same star cut at the picture's top row. Surfaces and contexts
// are made outside the timed loops. Targets, read from one run: the fills
// within 1.0x of cairo, the polyline within 1.5x, the far star within
// 1.1x of the clipped one.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kSize = 512;
constexpr int32_t kTriangles = 10000;
constexpr int32_t kCurvePoints = 1000;
const ZColor kColour(0x80336699u);

uint32_t NextSeed(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// The one-stroke star: every second outer point of a pentagon.
std::vector<ZPoint> Star() {
  std::vector<ZPoint> points;
  for (int32_t k = 0; k < 5; ++k) {
    const double angle = (-90.0 + 144.0 * k) * 3.14159265358979 / 180.0;
    points.push_back(
        ZPoint{static_cast<int32_t>(256 + 200 * std::cos(angle)), static_cast<int32_t>(256 + 200 * std::sin(angle))});
  }
  return points;
}

std::vector<ZPoint> RandomPolygon() {
  std::vector<ZPoint> points;
  uint32_t seed = 200;
  for (int32_t i = 0; i < 200; ++i) {
    const int32_t x = static_cast<int32_t>(NextSeed(seed) % kSize);
    points.push_back(ZPoint{x, static_cast<int32_t>(NextSeed(seed) % kSize)});
  }
  return points;
}

// Corner triples of about 10 pixels spread over the picture.
std::vector<ZPoint> Triangles() {
  std::vector<ZPoint> points;
  uint32_t seed = 10;
  for (int32_t i = 0; i < kTriangles; ++i) {
    const int32_t x = static_cast<int32_t>(NextSeed(seed) % (kSize - 12));
    const int32_t y = static_cast<int32_t>(NextSeed(seed) % (kSize - 12));
    points.push_back(ZPoint{x, y});
    points.push_back(ZPoint{x + 10, y + static_cast<int32_t>(NextSeed(seed) % 4)});
    points.push_back(ZPoint{x + static_cast<int32_t>(NextSeed(seed) % 10), y + 10});
  }
  return points;
}

// x across the width, y a random walk within rows 60 to 450.
std::vector<ZPointF> Curve() {
  std::vector<ZPointF> points;
  uint32_t seed = 75;
  double y = 256.0;
  for (int32_t i = 0; i < kCurvePoints; ++i) {
    y += (static_cast<double>(NextSeed(seed)) / 16777216.0 - 0.5) * 8.0;
    y = y < 60.0 ? 60.0 : (y > 450.0 ? 450.0 : y);
    points.push_back(ZPointF{0.5 + i * (kSize - 2) / static_cast<double>(kCurvePoints - 1), y});
  }
  return points;
}

template <typename Array, typename Point>
void Put(Array& array, const std::vector<Point>& points) {
  for (const Point& p : points) array.Add(p);
}

struct CairoTarget {
  explicit CairoTarget(ZBitmap& bitmap, cairo_antialias_t antialias)
      : surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Pixels()),
                                                    CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4)),
        cr(cairo_create(surface)) {
    cairo_set_antialias(cr, antialias);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 128 / 255.0);
  }
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoTarget(const CairoTarget&) = delete;
  CairoTarget& operator=(const CairoTarget&) = delete;
  // The closed path through whole-pixel points, at pixel centres.
  void Path(const std::vector<ZPoint>& points, size_t from, size_t count) {
    cairo_move_to(cr, points[from].x + 0.5, points[from].y + 0.5);
    for (size_t i = from + 1; i < from + count; ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    cairo_close_path(cr);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

void Finish(benchmark::State& state, ZBitmap& target) {
  benchmark::DoNotOptimize(target.Pixels());
  benchmark::ClobberMemory();
  (void)state;
}

// --- one polygon

void PolygonOurs(benchmark::State& state, const std::vector<ZPoint>& points) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 1, true);
  ZDrawerToZBitmap drawer(&target);
  ZPointArray array;
  Put(array, points);
  for (auto _ : state) {
    drawer.FillPolygon(array, kColour, kDrawAlphaBlend, ZPoint{});
    Finish(state, target);
  }
}

void PolygonCairo(benchmark::State& state, const std::vector<ZPoint>& points) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 1, true);
  CairoTarget cairo(target, CAIRO_ANTIALIAS_NONE);
  for (auto _ : state) {
    cairo.Path(points, 0, points.size());
    cairo_fill(cairo.cr);
    cairo_surface_flush(cairo.surface);
    Finish(state, target);
  }
}

void BM_StarOurs(benchmark::State& state) { PolygonOurs(state, Star()); }
void BM_StarCairo(benchmark::State& state) { PolygonCairo(state, Star()); }
void BM_RandomPolygonOurs(benchmark::State& state) { PolygonOurs(state, RandomPolygon()); }
void BM_RandomPolygonCairo(benchmark::State& state) { PolygonCairo(state, RandomPolygon()); }
BENCHMARK(BM_StarOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StarCairo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomPolygonOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomPolygonCairo)->Unit(benchmark::kMicrosecond);

// --- many small triangles

void BM_TrianglesOurs(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 2, true);
  ZDrawerToZBitmap drawer(&target);
  const std::vector<ZPoint> corners = Triangles();
  for (auto _ : state) {
    for (size_t i = 0; i < corners.size(); i += 3)
      drawer.FillTriangle(corners[i], corners[i + 1], corners[i + 2], kColour, kDrawAlphaBlend);
    Finish(state, target);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_TrianglesOurs)->Unit(benchmark::kMicrosecond);

void BM_TrianglesCairo(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 2, true);
  CairoTarget cairo(target, CAIRO_ANTIALIAS_NONE);
  const std::vector<ZPoint> corners = Triangles();
  for (auto _ : state) {
    for (size_t i = 0; i < corners.size(); i += 3) {
      cairo.Path(corners, i, 3);
      cairo_fill(cairo.cr);
    }
    cairo_surface_flush(cairo.surface);
    Finish(state, target);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_TrianglesCairo)->Unit(benchmark::kMicrosecond);

// --- the graph and the curve

void BM_HorizontalGraphOurs(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 3, true);
  ZDrawerToZBitmap drawer(&target);
  ZPointFArray curve;
  Put(curve, Curve());
  for (auto _ : state) {
    drawer.PaintHorizontalGraph(curve, 500, kColour, kColour, kDrawAlphaBlend, ZPoint{});
    Finish(state, target);
  }
}
BENCHMARK(BM_HorizontalGraphOurs)->Unit(benchmark::kMicrosecond);

void BM_HorizontalGraphCairo(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 3, true);
  CairoTarget cairo(target, CAIRO_ANTIALIAS_NONE);
  const std::vector<ZPointF> curve = Curve();
  for (auto _ : state) {
    cairo_move_to(cairo.cr, curve[0].x, curve[0].y);
    for (size_t i = 1; i < curve.size(); ++i) cairo_line_to(cairo.cr, curve[i].x, curve[i].y);
    cairo_line_to(cairo.cr, curve.back().x, 500.0);
    cairo_line_to(cairo.cr, curve.front().x, 500.0);
    cairo_close_path(cairo.cr);
    cairo_fill(cairo.cr);
    cairo_surface_flush(cairo.surface);
    Finish(state, target);
  }
}
BENCHMARK(BM_HorizontalGraphCairo)->Unit(benchmark::kMicrosecond);

void BM_PolyLineFOurs(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 4, true);
  ZDrawerToZBitmap drawer(&target);
  ZPointFArray curve;
  Put(curve, Curve());
  const ZPen pen{kColour, 1, kDrawAlphaBlend};
  for (auto _ : state) {
    drawer.PolyLineF(curve, pen, ZPoint{});
    Finish(state, target);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCurvePoints);
}
BENCHMARK(BM_PolyLineFOurs)->Unit(benchmark::kMicrosecond);

void BM_PolyLineFCairo(benchmark::State& state) {
  ZBitmap target(kSize, kSize);
  testsupport::FillPatterned(target, 4, true);
  CairoTarget cairo(target, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_width(cairo.cr, 1.0);
  const std::vector<ZPointF> curve = Curve();
  for (auto _ : state) {
    cairo_move_to(cairo.cr, curve[0].x, curve[0].y);
    for (size_t i = 1; i < curve.size(); ++i) cairo_line_to(cairo.cr, curve[i].x, curve[i].y);
    cairo_stroke(cairo.cr);
    cairo_surface_flush(cairo.surface);
    Finish(state, target);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCurvePoints);
}
BENCHMARK(BM_PolyLineFCairo)->Unit(benchmark::kMicrosecond);

// --- a point two billion rows above: the fill starts at the clip top

std::vector<ZPoint> FarStar() {
  std::vector<ZPoint> star = Star();
  star[0].y = -2000000000;
  return star;
}

// The far star cut at row 0: its top point replaced by the two points
// where its edges cross that row, so it paints about what the far star
// paints inside the picture.
std::vector<ZPoint> FarStarCut() {
  const std::vector<ZPoint> far = FarStar();
  const auto cross = [](ZPoint a, ZPoint b) {
    const double t = (0.0 - a.y) / static_cast<double>(b.y - a.y);
    return ZPoint{static_cast<int32_t>(std::lround(a.x + t * (b.x - a.x))), 0};
  };
  return {cross(far[4], far[0]), cross(far[0], far[1]), far[1], far[2], far[3], far[4]};
}

void BM_StarFarAbove(benchmark::State& state) { PolygonOurs(state, FarStar()); }
BENCHMARK(BM_StarFarAbove)->Unit(benchmark::kMicrosecond);

void BM_StarCutAtTheTop(benchmark::State& state) { PolygonOurs(state, FarStarCut()); }
BENCHMARK(BM_StarCutAtTheTop)->Unit(benchmark::kMicrosecond);

}  // namespace
