// The wide builds of the float curve-segment kernels against the SSE
// build: every slot over the counts, both alignments and in place, the
// power and sine shapes over envelope-like records within their stated
// bounds, the edges where the SSE build's behaviour is kept, and the
// stated values through the vector groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZUlps.h"

namespace wide_curve_segment_test {

namespace {

using RenderF = ZKernelSlot<zkernel::ZRenderSegmentFloat>;
using MapF = ZKernelSlot<zkernel::ZMapSegmentFloat>;
using Record = std::vector<double>;

constexpr int32_t kCounts[] = {0, -1, 1, 3, 7, 8, 9, 15, 16, 17, 33, 257};

Record Padded(Record r) {
  r.resize(13, 0.0);
  return r;
}

Record Split(const Record& first, const Record& second, double at) {
  Record r(first.begin(), first.begin() + 6);
  r.insert(r.end(), second.begin(), second.begin() + 6);
  r.push_back(at);
  return r;
}

// One slot pair with a typical record and the segment's x range. A wide
// result may lie this many float ulps from the SSE build's, counted at the
// larger of |SSE's value| and `scale` (the size of the curve's terms); 0
// ulps is bit for bit.
struct Case {
  const char* name;
  RenderF* render;  // null: the shape has a map form only
  MapF* map;
  Record record;
  float lo, hi;
  double scale;
  double mapUlps;
  double renderUlps;
};

// The stated bounds (ZCurveSegmentAvx2.h): the polynomials in double 1 ulp
// of the result; the float shapes whose last step is fused 1 ulp of their
// terms; power and sine the lane approximations' bound at the curve's
// value range; the rest bit for bit.
const std::vector<Case>& Cases() {
  using namespace zkernel;
  static const Record quartic = {0.25, 0.7, -1.1, 0.3, 2.0, -0.4};
  static const Record quartic2 = {-0.5, -0.2, 0.9, 1.5, -0.6, 0.8};
  // x from 0.2 to 1, y from 0.1 to 0.9, exponent e^(3 * 0.33).
  static const Record power = {-0.2, 1.25, 0.1, 0.8, 2.6912, 1 / 2.6912};
  static const Record power2 = {-0.6, 2.5, 0.5, -0.4, 0.4, 2.5};
  static const std::vector<Case> all = {
      {"linear", &RenderLinearSegment, &MapLinearSegment, Padded({1.0, 0.35, -1.7}), 0, 1, 0, 0, 1},
      {"quadratic", &RenderQuadraticSegment, &MapQuadraticSegment, Padded({0.8, -1.3, 0.45}), -1.5, 1.5, 2, 2, 2},
      {"root quadratic", &RenderRootQuadraticSegment, &MapRootQuadraticSegment,
       Padded({0.6, -0.9, 0.2, 0, 0, 0.15, 0.4, 1.3, -0.7}), -0.5, 1.5, 0, 1, 1},
      {"cubic", &RenderCubicSegment, &MapCubicSegment, Padded({-0.7, 0.4, 1.1, -0.3}), -1.5, 1.5, 0, 1, 1},
      {"quartic", &RenderQuarticSegment, &MapQuarticSegment, Padded(quartic), -1, 1, 0, 1, 1},
      {"split quartic", nullptr, &MapSplitQuarticSegment, Split(quartic, quartic2, 0.1), -1, 1, 0, 1, 1},
      {"power", &RenderPowerSegment, &MapPowerSegment, Padded(power), 0.2, 1, 0.9, 24, 24},
      {"split power", nullptr, &MapSplitPowerSegment, Split(power, power2, 0.6), 0.2, 1, 0, 0, 0},
      {"steps", &RenderStepsSegment, &MapStepsSegment, Padded({1, 0.01, 0.3, 0.25, 4.0, -0.35}), 0, 1, 1.7, 1, 1},
      {"square", &RenderSquareSegment, &MapSquareSegment, Padded({1, 0.01, 0.8, -0.6, 0.125, 4.0}), 0, 1, 0, 0, 0},
      {"saw", &RenderSawSegment, &MapSawSegment, Padded({1, 0.01, -0.2, 1.4, 2.0}), 0, 1, 1.6, 1, 1},
      {"triangle", &RenderTriangleSegment, &MapTriangleSegment, Padded({1, 0.01, 0.1, -0.9, 0, 2.0}), 0, 1, 1, 1, 1},
      // 16 cycles over 0.2 to 1: arguments up to 122 radians.
      {"sine", &RenderSineSegment, &MapSineSegment, Padded({1, 0.2, 0.3, -0.8, 0, (32 * M_PI - M_PI) / 0.8}), 0.2, 1,
       1.1, 2, 2},
  };
  return all;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every value of `actual` within `ulps` of `expected` (bit for bit at 0;
// NaN matches NaN).
void ExpectWithin(const std::vector<float>& expected, const float* actual, double ulps, double scale,
                  const char* what) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (ulps == 0) {
      EXPECT_TRUE(SameBits(expected[i], actual[i]) || (std::isnan(expected[i]) && std::isnan(actual[i])))
          << what << " at " << i << ": " << expected[i] << " vs " << actual[i];
    } else {
      EXPECT_LE(testsupport::UlpsAtScale(actual[i], expected[i], scale), ulps)
          << what << " at " << i << ": " << expected[i] << " vs " << actual[i];
    }
  }
}

template <typename Build>
std::vector<float> MapWith(Build build, const Record& record, const std::vector<float>& x) {
  std::vector<float> out(x.size());
  build(record.data(), out.data(), x.data(), static_cast<int32_t>(x.size()));
  return out;
}

// ---- Every slot, every count, both alignments, in place.

TEST(WideCurveSegmentKernels, EveryBuildFollowsSseOverTheCountsAlignmentsAndInPlace) {
  for (const Case& c : Cases()) {
    for (const int32_t n : kCounts) {
      const std::vector<float> x = kerneltest::Random<float>(n, 100u + n, c.lo, c.hi);
      const auto sse = kerneltest::Build(*c.map, ZCpuTier::SSE);
      std::vector<float> expected(x.size());
      sse(c.record.data(), expected.data(), x.data(), n);
      // Render ramps over the range, forward and backward.
      const double span = c.hi - c.lo;
      const double ramps[2][2] = {{c.lo + 0.013 * span, span / 300.0}, {c.hi, -span / 310.0}};
      std::vector<float> expectedRender[2];
      for (int r = 0; r < 2 && c.render != nullptr; ++r) {
        expectedRender[r].assign(x.size(), 0.0f);
        kerneltest::Build(*c.render, ZCpuTier::SSE)(c.record.data(), expectedRender[r].data(), ramps[r][0], ramps[r][1],
                                                    n);
      }
      for (const int32_t offset : {0, 1}) {
        SCOPED_TRACE(testing::Message() << c.name << " n " << n << " offset " << offset);
        kerneltest::ForEachBuild(*c.map, [&](auto build, const char* name) {
          const kerneltest::Placed<float> in(n, offset, x);
          kerneltest::Placed<float> out(n, offset + 1, std::vector<float>(x.size(), 0.0f));
          build(c.record.data(), out.data(), in.data(), n);
          EXPECT_TRUE(out.Intact()) << name;
          ExpectWithin(expected, out.data(), c.mapUlps, c.scale, name);
          kerneltest::Placed<float> inPlace(n, offset, x);
          build(c.record.data(), inPlace.data(), inPlace.data(), n);
          EXPECT_TRUE(inPlace.Intact()) << name;
          ExpectWithin(expected, inPlace.data(), c.mapUlps, c.scale, name);
        });
        if (c.render == nullptr) continue;
        kerneltest::ForEachBuild(*c.render, [&](auto build, const char* name) {
          for (int r = 0; r < 2; ++r) {
            kerneltest::Placed<float> out(n, offset, std::vector<float>(x.size(), 0.0f));
            build(c.record.data(), out.data(), ramps[r][0], ramps[r][1], n);
            EXPECT_TRUE(out.Intact()) << name;
            ExpectWithin(expectedRender[r], out.data(), c.renderUlps, c.scale, name);
          }
        });
      }
    }
  }
}

// ---- Power and sine: the lane approximations over envelope-like records.

struct Drawn {
  Record record;
  float lo, hi;
  double scale;
};

// The records the envelope builds: a power curve from (x0, y0) to (x1, y1)
// with exponent e^(3c), c in [-1, 1]; a wave of 1 to 64 cycles.
std::vector<Drawn> DrawRecords(bool sine, int32_t count, uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Drawn> drawn;
  for (int32_t k = 0; k < count; ++k) {
    const double x0 = unit(engine) * 0.8, x1 = x0 + 0.01 + unit(engine) * (1 - x0);
    const double y0 = unit(engine) * 2 - 1, y1 = unit(engine) * 2 - 1;
    if (sine) {
      const double cycles = 1 + std::floor(unit(engine) * 64);
      drawn.push_back({Padded({x1, x0, (y0 + y1) / 2, (y1 - y0) / 2, 0, (cycles * 2 * M_PI - M_PI) / (x1 - x0)}),
                       static_cast<float>(x0), static_cast<float>(x1),
                       std::fabs(y0 + y1) / 2 + std::fabs(y1 - y0) / 2});
    } else {
      const double p = std::exp(3 * (unit(engine) * 2 - 1));
      drawn.push_back({Padded({-x0, 1 / (x1 - x0), y0, y1 - y0, p, 1 / p}), static_cast<float>(x0),
                       static_cast<float>(x1), std::max(std::fabs(y0), std::fabs(y1))});
    }
  }
  return drawn;
}

TEST(WideCurveSegmentKernels, PowerAndSineStayWithinTheirBoundOfTheLibrary) {
  struct Shape {
    const char* name;
    MapF* map;
    bool sine;
    double bound;
  };
  for (const Shape& shape :
       {Shape{"power", &zkernel::MapPowerSegment, false, 24}, Shape{"sine", &zkernel::MapSineSegment, true, 2}}) {
    SCOPED_TRACE(shape.name);
    const std::vector<Drawn> records = DrawRecords(shape.sine, 300, 7u);
    kerneltest::ForEachBuild(*shape.map, [&](auto build, const char* name) {
      long double worst = 0;
      for (size_t k = 0; k < records.size(); ++k) {
        const Drawn& d = records[k];
        const std::vector<float> x = kerneltest::Random<float>(256, 500u + k, d.lo, d.hi);
        const std::vector<float> library = MapWith(kerneltest::Build(*shape.map, ZCpuTier::SSE), d.record, x);
        const std::vector<float> wide = MapWith(build, d.record, x);
        for (size_t i = 0; i < x.size(); ++i)
          worst = std::max(worst, testsupport::UlpsAtScale(wide[i], library[i], d.scale));
      }
      EXPECT_LE(worst, shape.bound) << name;
    });
  }
}

// Near the end of a curve with p > 1, 1 - u^p cancels: the float formula
// is then far from the exact curve in every build (up to 1.3e4 ulps here),
// and the lane approximations' few ulps of u^p grow with it. The last 3000
// floats below u = 1 and a coarser run before them, for p from 1.1 to 20.
TEST(WideCurveSegmentKernels, PowerNearASteepEndStaysWithinItsBound) {
  std::vector<float> x(4096);
  for (int32_t i = 0; i < 4096; ++i) x[i] = i < 3000 ? 1.0f - i * 5.96e-8f : 1.0f - (i - 3000) * 1e-4f;
  for (double p = 1.1; p < 20.1; p *= 1.1) {
    SCOPED_TRACE(testing::Message() << "p " << p);
    const Record record = Padded({0, 1, 0, 1, p, 1 / p});
    const std::vector<float> library = MapWith(kerneltest::Build(zkernel::MapPowerSegment, ZCpuTier::SSE), record, x);
    kerneltest::ForEachBuild(zkernel::MapPowerSegment, [&](auto build, const char* name) {
      ExpectWithin(library, MapWith(build, record, x).data(), 256, 1.0, name);
    });
  }
}

// ---- Edges where the SSE build's behaviour is kept.

// Each case fills 21 values (a vector group, a group of four and the
// single values of every build) with one x and expects SSE's value in
// every build, within the shape's bound; NaN where SSE gives NaN.
TEST(WideCurveSegmentKernels, EdgesKeepTheSseBuildsResults) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Edge {
    const char* what;
    MapF* map;
    Record record;
    float x;
    float expected;  // NaN: the result is NaN
  };
  using namespace zkernel;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Edge edges[] = {
      // A power of a negative base (x before the segment): powf's value,
      // a real square here, not the lane logarithm's NaN.
      {"negative base, whole exponent", &MapPowerSegment, Padded({0, 1, 0, 1, 2, 1}), -0.5f, 0.25f},
      {"negative base, fractional exponent", &MapPowerSegment, Padded({0, 1, 0, 1, 1.5, 1}), -0.5f, 1.0f},
      // A zero-length segment's infinite scale or rate at its start.
      {"power, infinite scale", &MapPowerSegment, Padded({-0.5, inf, 0.2, 0.6, 2, 0.5}), 0.5f, 0.8f},
      {"steps, infinite rate", &MapStepsSegment, Padded({1, 0.5, 0.2, 0, inf, 0.5}), 0.5f,
       static_cast<float>(0.2 - 0.5 * 2147483648.0)},
      {"saw, infinite rate", &MapSawSegment, Padded({1, 0.5, 0.2, 1, inf}), 0.5f, nan},
      {"triangle, infinite rate", &MapTriangleSegment, Padded({1, 0.5, 0.2, 1, 0, inf}), 0.5f, nan},
      {"sine, infinite rate", &MapSineSegment, Padded({1, 0.5, 0.2, 1, 0, inf}), 0.7f, nan},
      // Past the 32-bit range the step number is the most negative
      // integer, for the single values as for the groups.
      {"steps past 2^31", &MapStepsSegment, Padded({1, 0, 0, 0, 3e9, 1}), 1.0f, -2147483648.0f},
      {"square past 2^31", &MapSquareSegment, Padded({1, 0, 1, -1, 0, 3e9}), 1.0f, 1.0f},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.what);
    const std::vector<float> x(21, e.x);
    const std::vector<float> sse = MapWith(kerneltest::Build(*e.map, ZCpuTier::SSE), e.record, x);
    if (std::isnan(e.expected)) {
      EXPECT_TRUE(std::isnan(sse[0])) << sse[0];
    } else {
      EXPECT_FLOAT_EQ(e.expected, sse[0]);
    }
    kerneltest::ForEachBuild(*e.map, [&](auto build, const char* name) {
      ExpectWithin(sse, MapWith(build, e.record, x).data(), 1, std::fabs(e.expected), name);
    });
  }
}

// ---- Stated values through the vector groups.

TEST(WideCurveSegmentKernels, StatedValuesHoldInEveryGroupOfEveryBuild) {
  struct Point {
    MapF* map;
    Record record;
    float x;
    double expected;
  };
  using namespace zkernel;
  const Record line = Padded({0, 1, 0.2, 0.5, 1, 1});      // p = q = 1: 0.2 + 0.5 u
  const Record bent = Padded({0, 1, 0, 1, 2, 0.5});        // 1 - sqrt(1 - u^2)
  const Record wave = Padded({1, 0.25, 0.1, 1, 0, M_PI});  // -1 at x1, +1 half a period on
  const Point points[] = {
      {&MapPowerSegment, line, 0, 0.2},
      {&MapPowerSegment, line, 1, 0.7},
      {&MapPowerSegment, line, 1.5f, 0.7},  // past the end the curve stays at its end
      {&MapPowerSegment, line, 0.4f, 0.4},
      {&MapPowerSegment, bent, 0.5f, 1 - std::sqrt(0.75)},
      {&MapSineSegment, wave, 0.25f, -0.9},
      {&MapSineSegment, wave, 1.25f, 1.1},
      {&MapSineSegment, wave, 0.75f, 0.1},
      {&MapStepsSegment, Padded({0, 0, 0, 1, 1, 1}), 2.5f, 2},
      {&MapStepsSegment, Padded({0, 0, 0, 1, 1, 1}), -0.5f, 0},
      {&MapStepsSegment, Padded({0, 0, 0, 1, 1, 1}), -1.5f, -1},
      {&MapSquareSegment, Padded({0, 0, 1, -1, 1, 1}), 1.5f, -1},
      {&MapSquareSegment, Padded({0, 0, 1, -1, 1, 1}), -1.5f, -1},
      {&MapSquareSegment, Padded({0, 0, 1, -1, 1, 1}), -0.5f, 1},
      {&MapSawSegment, Padded({0, 0, 0, 1, 1}), 2.25f, 0.25},
      {&MapSawSegment, Padded({0, 0, 0, 1, 1}), -0.25f, 0.75},
      {&MapTriangleSegment, Padded({0, 0, 0, 1, 0, 1}), 0.25f, 0.5},
      {&MapTriangleSegment, Padded({0, 0, 0, 1, 0, 1}), 0.5f, 1},
      {&MapTriangleSegment, Padded({0, 0, 0, 1, 0, 1}), 0.75f, 0.5},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << "x " << p.x << " expected " << p.expected);
    const std::vector<float> x(21, p.x);
    kerneltest::ForEachBuild(*p.map, [&](auto build, const char* name) {
      const std::vector<float> out = MapWith(build, p.record, x);
      for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(p.expected, out[i], 4e-7) << name << " at " << i;
    });
  }
}

// ---- The level-9 choice of the linear map.

class WideCurveSegmentLevels : public ::testing::Test {
 protected:
  void TearDown() override {
    ForceCpuFeatureLevel(-1);
    zkernel::ResetAllKernelSlots();
  }
};

TEST_F(WideCurveSegmentLevels, TheLinearMapRunsItsAvx2BuildAtLevel9) {
  if (kerneltest::ProcessorLevel() < 9) GTEST_SKIP() << "processor level " << kerneltest::ProcessorLevel();
  ForceCpuFeatureLevel(9);
  zkernel::ResetAllKernelSlots();
  const Record record = Padded({1, 0.5, 2});
  const float x[3] = {0, 0.25f, 1};
  float out[3];
  zkernel::MapLinearSegment(record.data(), out, x, 3);
  EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{0.5f, 1.0f, 2.5f}));
  zkernel::MapCubicSegment(record.data(), out, x, 3);
  EXPECT_EQ(zkernel::MapLinearSegment.Current(), zkernel::MapLinearSegment.Build(ZCpuTier::AVX2));
  EXPECT_NE(zkernel::MapLinearSegment.Current(), zkernel::MapLinearSegment.Build(ZCpuTier::SSE));
  // The other slots of the family take their own AVX-512 build.
  EXPECT_EQ(zkernel::MapCubicSegment.Current(), zkernel::MapCubicSegment.Build(ZCpuTier::AVX512));
}

}  // namespace

}  // namespace wide_curve_segment_test
