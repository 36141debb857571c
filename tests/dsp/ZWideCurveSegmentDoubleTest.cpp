// The wide builds of the double curve-segment kernels against the SSE
// build: every shape's map over random x in its segment (with the edges
// and a position before it), every render over the segment, at the lengths
// of the vector steps and their remainders, one element past a 64-byte
// boundary and in place. The polynomial, step and periodic shapes give the
// SSE results bit for bit (the renders: the SSE map at the render's own
// positions, each rounded once); the power and wave shapes stay within the
// lane approximations' bounds carried through their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/envelope/ZCurveSegment.h"
#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wide_curve_segment_double_test {
namespace {

using RenderD = ZKernelSlot<zkernel::ZRenderSegmentDouble>;
using MapD = ZKernelSlot<zkernel::ZMapSegmentDouble>;
using Record = std::vector<double>;

constexpr int32_t kCounts[] = {0, -1, 1, 3, 7, 8, 9, 15, 16, 17, 33, 257};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

double Ulp(double v) {
  const double a = std::fabs(v);
  return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

// How a shape's results relate to the SSE build's.
enum class Agreement { Exact, Power, Wave };
// Where a render's positions come from: x0 + k * dx rounded once (for the
// quartic t from x0 + shift, for the linear shape y itself), the ramp
// kernel through the table, or repeated addition as in the SSE build.
enum class Positions { Fused, FusedShifted, FusedLinear, RampKernel, Accumulated };

struct Shape {
  const char* name;
  const RenderD* render;  // null for the two-piece shapes
  const MapD* map;
  Record record;
  double start, end;  // the segment
  Agreement agreement;
  Positions positions;
};

// The power curve y = y0 + r * (1 - max(1 - u^p, 0)^q), u = k * (x + s):
// the approximations' error in each power (bounds of
// ZDoubleLaneApproximationsTest, plus the library's own ulp) carried
// through the formula, w's side of 0 included.
double PowerBound(const Record& r, double x) {
  const double u = r[1] * (x + r[0]);
  if (!(u >= 0.0)) return 0.0;  // the library in every lane: exact
  const double ulp = 0x1p-52;
  const double p = std::pow(u, r[4]);
  const double dp = p * (4.0 + 2.5 * std::fabs(r[4] * std::log(u))) * ulp + 0x1p-1074;
  const double w = std::fmax(1.0 - p, 0.0);
  const double dw = dp + ulp / 2;
  const double q = std::pow(w, r[5]);
  const double dq = (w > 0.0 ? q * (4.0 + 2.5 * std::fabs(r[5] * std::log(w))) * ulp : 0.0) +
                    std::pow(w + dw, r[5]) - std::pow(std::fmax(w - dw, 0.0), r[5]);
  const double y = r[2] + r[3] * (1.0 - q);
  return std::fabs(r[3]) * (dq + ulp) + 2 * Ulp(y);
}

// y = y0 + A * sin(t): the two sines' bounds in ulps of the sine.
double WaveBound(const Record& r, double x) {
  const double t = (x - r[1]) * r[5] - 1.5707963267948966;
  const double s = std::sin(t);
  return std::fabs(r[3]) * 2.6 * Ulp(std::fmax(std::fabs(s), 0x1p-40)) + 2 * Ulp(r[2] + r[3] * s);
}

double Allowed(const Shape& shape, double x) {
  switch (shape.agreement) {
    case Agreement::Exact: return 0.0;
    case Agreement::Power: return PowerBound(shape.record, x);
    case Agreement::Wave: return WaveBound(shape.record, x);
  }
  return 0.0;
}

::testing::AssertionResult Agrees(const Shape& shape, const double* got, const double* want, const double* x,
                                  int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (SameValue(got[i], want[i])) continue;
    const double allowed = Allowed(shape, x[i]);
    if (allowed > 0.0 && std::fabs(got[i] - want[i]) <= allowed) continue;
    return ::testing::AssertionFailure() << "at " << i << " (x " << x[i] << "): " << got[i] << " against "
                                         << want[i] << ", allowed " << allowed;
  }
  return ::testing::AssertionSuccess();
}

Record Split(const Record& a, const Record& b, double at) {
  Record r(a);
  r.insert(r.end(), b.begin(), b.end());
  r.push_back(at);
  return r;
}

// Segments over [0.2, 1.4], records as the envelope's builder lays them out.
const std::vector<Shape>& Shapes() {
  using namespace zkernel;
  const double x0 = 0.2, x1 = 1.4, width = x1 - x0;
  const double p = std::exp(3 * 0.4), pFlat = std::exp(3 * -0.5);
  static const Record quartic = {-x0, 0.7, -1.1, 0.3, 2.0, -0.4};
  static const Record quartic2 = {-0.8, -0.2, 0.9, 1.5, -0.6, 0.8};
  static const Record power = {-x0, 1 / width, -0.3, 1.1, p, 1 / p};
  static const Record powerFlat = {-x0, 1 / width, 0.4, -0.9, pFlat, 1 / pFlat};
  static const Record powerHalf = {-0.8, 1 / 0.6, 0.25, 0.6, 2.0, 0.5};
  static const std::vector<Shape> all = {
      {"linear", &RenderLinearSegmentDouble, &MapLinearSegmentDouble, {x1, 0.35, -1.7}, x0, x1, Agreement::Exact,
       Positions::FusedLinear},
      {"quadratic", &RenderQuadraticSegmentDouble, &MapQuadraticSegmentDouble, {0.8, -1.3, 0.45}, x0, x1,
       Agreement::Exact, Positions::Fused},
      {"root quadratic", &RenderRootQuadraticSegmentDouble, &MapRootQuadraticSegmentDouble,
       {0.6, -0.9, 0.2, 0.0, 9.0, 0.15, -0.4, 1.3, -0.7}, x0, x1, Agreement::Exact, Positions::Fused},
      {"cubic", &RenderCubicSegmentDouble, &MapCubicSegmentDouble, {-0.7, 0.4, 1.1, -0.3}, x0, x1, Agreement::Exact,
       Positions::Fused},
      {"quartic", &RenderQuarticSegmentDouble, &MapQuarticSegmentDouble, quartic, x0, x1, Agreement::Exact,
       Positions::FusedShifted},
      {"split quartic", nullptr, &MapSplitQuarticSegmentDouble, Split(quartic, quartic2, 0.8), x0, x1,
       Agreement::Exact, Positions::Fused},
      {"power", &RenderPowerSegmentDouble, &MapPowerSegmentDouble, power, x0, x1, Agreement::Power,
       Positions::RampKernel},
      {"power, exponent below 1", &RenderPowerSegmentDouble, &MapPowerSegmentDouble, powerFlat, x0, x1,
       Agreement::Power, Positions::RampKernel},
      {"split power", nullptr, &MapSplitPowerSegmentDouble, Split(power, powerHalf, 0.8), x0, x1, Agreement::Exact,
       Positions::Fused},
      {"stairs", &RenderStairsSegmentDouble, &MapStairsSegmentDouble, {x1, x0, 0.3, 0.24, 1 / 0.24, -0.35}, x0, x1,
       Agreement::Exact, Positions::RampKernel},
      {"pulse", &RenderPulseSegmentDouble, &MapPulseSegmentDouble, {x1, x0, 0.8, -0.6, 0.15, 1 / 0.15}, x0, x1,
       Agreement::Exact, Positions::Accumulated},
      {"saw", &RenderSawSegmentDouble, &MapSawSegmentDouble, {x1, x0, -0.2, 1.4, 3 / width}, x0, x1,
       Agreement::Exact, Positions::Fused},
      {"triangle", &RenderTriangleSegmentDouble, &MapTriangleSegmentDouble, {x1, x0, 0.1, -0.9, 0.0, 3.5 / width},
       x0, x1, Agreement::Exact, Positions::Fused},
      {"wave", &RenderSineSegmentDouble, &MapSineSegmentDouble, {x1, x0, 0.3, -0.8, 0.0, (2 * M_PI * 5 - M_PI) / width},
       x0, x1, Agreement::Wave, Positions::RampKernel},
  };
  return all;
}

// Random x over the segment, with its start, its end, a value past it, one
// before it (a negative power base) and a NaN among them.
std::vector<double> MapInputs(const Shape& shape, int32_t n, uint32_t seed) {
  std::vector<double> x = kerneltest::Random<double>(n, seed, shape.start, shape.end);
  const double edges[] = {shape.start, shape.end, shape.end + 0.1, shape.start - 0.3, kNaN};
  for (int32_t i = 0; i < n && i < 5; ++i) x[(i * 7 + 3) % n] = edges[i];
  return x;
}

TEST(WideCurveSegmentDouble, MapsGiveTheSseResultsAtEveryLengthOffsetAndInPlace) {
  for (const Shape& shape : Shapes()) {
    const auto sse = kerneltest::Build(*shape.map, ZCpuTier::SSE);
    for (const int32_t n : kCounts) {
      const int32_t values = n > 0 ? n : 0;
      const std::vector<double> x = MapInputs(shape, values, 17u + static_cast<uint32_t>(values));
      std::vector<double> expected(values);
      sse(shape.record.data(), expected.data(), x.data(), n);
      kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
        if (tier == ZCpuTier::SSE) return;
        for (const int32_t offset : {0, 1}) {
          SCOPED_TRACE(testing::Message() << shape.name << " " << name << " n " << n << " offset " << offset);
          kerneltest::Placed<double> in(values, offset, x), out(values, offset, std::vector<double>(values, 7.0));
          kerneltest::Build(*shape.map, tier)(shape.record.data(), out.data(), in.data(), n);
          EXPECT_TRUE(Agrees(shape, out.data(), expected.data(), x.data(), values));
          EXPECT_TRUE(out.Intact() && in.Intact());
          kerneltest::Placed<double> inPlace(values, offset, x);
          kerneltest::Build(*shape.map, tier)(shape.record.data(), inPlace.data(), inPlace.data(), n);
          EXPECT_TRUE(Agrees(shape, inPlace.data(), expected.data(), x.data(), values)) << "in place";
          EXPECT_TRUE(inPlace.Intact());
        }
      });
    }
  }
}

// What a wide render must write: the SSE map at the render's positions
// (the pulse: the SSE render, whose positions it shares).
std::vector<double> ExpectedRender(const Shape& shape, double x0, double dx, int32_t n, std::vector<double>* x) {
  const int32_t values = n > 0 ? n : 0;
  const double* r = shape.record.data();
  x->assign(values, 0.0);
  std::vector<double> y(values);
  switch (shape.positions) {
    case Positions::Accumulated:
      kerneltest::Build(*shape.render, ZCpuTier::SSE)(r, y.data(), x0, dx, n);
      for (int32_t k = 0; k < values; ++k) (*x)[k] = x0 + k * dx;
      return y;
    case Positions::FusedLinear: {
      const double base = x0 * r[2] + r[1], inc = dx * r[2];
      for (int32_t k = 0; k < values; ++k) {
        (*x)[k] = x0 + k * dx;
        y[k] = std::fma(static_cast<double>(k), inc, base);
      }
      return y;
    }
    case Positions::FusedShifted: {
      // The quartic of t itself: the record with no shift, at t.
      Record unshifted(shape.record);
      unshifted[0] = 0.0;
      std::vector<double> t(values);
      for (int32_t k = 0; k < values; ++k) {
        t[k] = std::fma(static_cast<double>(k), dx, x0 + r[0]);
        (*x)[k] = t[k] - r[0];
      }
      kerneltest::Build(*shape.map, ZCpuTier::SSE)(unshifted.data(), y.data(), t.data(), n);
      return y;
    }
    case Positions::Fused:
      for (int32_t k = 0; k < values; ++k) (*x)[k] = std::fma(static_cast<double>(k), dx, x0);
      break;
    case Positions::RampKernel:
      if (std::fabs(dx) >= 1e-10) {
        zkernel::FillRampDouble(x->data(), n, x0, dx);
      } else {
        x->assign(values, x0);
      }
      break;
  }
  kerneltest::Build(*shape.map, ZCpuTier::SSE)(r, y.data(), x->data(), n);
  return y;
}

TEST(WideCurveSegmentDouble, RendersGiveTheSseMapAtTheirPositions) {
  for (const Shape& shape : Shapes()) {
    if (shape.render == nullptr) continue;
    for (const int32_t n : kCounts) {
      // Over the whole segment, and with a step too small to move.
      for (const double dx : {(shape.end - shape.start) / (n > 1 ? n - 1 : 1), 1e-11}) {
        const double x0 = shape.start + 0.013;
        std::vector<double> x;
        const std::vector<double> expected = ExpectedRender(shape, x0, dx, n, &x);
        const int32_t values = n > 0 ? n : 0;
        kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
          if (tier == ZCpuTier::SSE) return;
          for (const int32_t offset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << name << " n " << n << " dx " << dx << " offset "
                                            << offset);
            kerneltest::Placed<double> out(values, offset, std::vector<double>(values, 7.0));
            kerneltest::Build(*shape.render, tier)(shape.record.data(), out.data(), x0, dx, n);
            EXPECT_TRUE(Agrees(shape, out.data(), expected.data(), x.data(), values));
            EXPECT_TRUE(out.Intact());
          }
        });
      }
    }
  }
}

// Where the formulas meet edges that the approximations or the vector
// conversions could take differently, every build gives the SSE build's
// value exactly, in a vector group and alone.
TEST(WideCurveSegmentDouble, EdgesTakeTheSseBuildsValues) {
  using namespace zkernel;
  const double inf = std::numeric_limits<double>::infinity();
  struct Edge {
    const char* name;
    const MapD* map;
    Record record;
    double x;
  };
  const Edge edges[] = {
      // A power of a negative base (x before the segment): an even integer
      // exponent gives the real power, another one a NaN, which the outer
      // base takes as 0.
      {"power, negative base, exponent 2", &MapPowerSegmentDouble, {-0.5, 1.0, 0.0, 1.0, 2.0, 0.5}, 0.1},
      {"power, negative base, exponent 3", &MapPowerSegmentDouble, {-0.5, 1.0, 0.0, 1.0, 3.0, 1 / 3.0}, 0.1},
      {"power, negative base, exponent 1.5", &MapPowerSegmentDouble, {-0.5, 1.0, 0.0, 1.0, 1.5, 1 / 1.5}, 0.1},
      // A segment of zero length: its scale infinite, u NaN at the start
      // and infinite after it.
      {"power, zero length, at the start", &MapPowerSegmentDouble, {-0.5, inf, 0.2, 1.0, 2.0, 0.5}, 0.5},
      {"power, zero length, after it", &MapPowerSegmentDouble, {-0.5, inf, 0.2, 1.0, 2.0, 0.5}, 0.75},
      {"power at u = 0", &MapPowerSegmentDouble, {-0.5, 2.0, 0.2, 1.0, 2.5, 0.4}, 0.5},
      {"power at u = 1", &MapPowerSegmentDouble, {-0.5, 2.0, 0.2, 1.0, 2.5, 0.4}, 1.0},
      {"power past the end", &MapPowerSegmentDouble, {-0.5, 2.0, 0.2, 1.0, 2.5, 0.4}, 1.5},
      // A negative or NaN radicand counts as 0.
      {"root quadratic below its domain", &MapRootQuadraticSegmentDouble, {0, 1, 0, 0, 0, 0.5, -1, 1, 1}, 0.5},
      {"root quadratic, NaN radicand", &MapRootQuadraticSegmentDouble, {0, 1, 0, 0, 0, 0.5, kNaN, 1, 1}, 2.0},
      // Beyond 32 bits and for NaN the step number is the most negative
      // integer (even).
      {"stairs beyond 32 bits", &MapStairsSegmentDouble, {0, 0, 0.5, 0, 1e10, 1.0}, 1.0},
      {"stairs at NaN", &MapStairsSegmentDouble, {0, 0, 0.5, 0, 4.0, 1.0}, kNaN},
      {"pulse beyond 32 bits", &MapPulseSegmentDouble, {0, 0, 1.0, -1.0, 0, 1e10}, 1.0},
      {"pulse at -1.5 half periods", &MapPulseSegmentDouble, {0, 0, 1.0, -1.0, 0, 1.0}, -1.5},
      {"saw before its origin", &MapSawSegmentDouble, {0, 0, 0.0, 1.0, 1.0}, -0.25},
      {"wave at its origin", &MapSineSegmentDouble, {0, 0.3, 0.0, 1.0, 0, M_PI}, 0.3},
  };
  for (const Edge& edge : edges) {
    Record record(edge.record);
    record.resize(13, 0.0);
    double expected = 0.0;
    kerneltest::Build(*edge.map, ZCpuTier::SSE)(record.data(), &expected, &edge.x, 1);
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
      SCOPED_TRACE(testing::Message() << edge.name << " " << name);
      // Alone, and in every lane of a group of sixteen.
      double one = 0.0;
      kerneltest::Build(*edge.map, tier)(record.data(), &one, &edge.x, 1);
      const std::vector<double> x(16, edge.x);
      std::vector<double> out(16);
      kerneltest::Build(*edge.map, tier)(record.data(), out.data(), x.data(), 16);
      const bool wave = edge.map == &MapSineSegmentDouble;
      EXPECT_TRUE(SameValue(one, expected)) << one << " against " << expected;
      for (const double v : out) {
        if (wave) {
          EXPECT_NEAR(v, expected, 4 * Ulp(1.0));
        } else {
          EXPECT_TRUE(SameValue(v, expected)) << v << " against " << expected;
        }
      }
    });
  }
}

// Segments of every shape as the envelope builds them, over [0.25, 1.75].
std::vector<ZCurveSegment> EnvelopeSegments() {
  const ZCurvePoint a{0.25, -0.5}, b{1.75, 1.5};
  std::vector<ZCurveSegment> segments(15);
  segments[0].InitLinear(a, b);
  segments[1].InitQuadratic(a, b, 0.6);
  segments[2].InitQuartic(a, b, -0.7);
  segments[3].InitPower(a, b, 0.4);
  segments[4].InitPower(a, b, -0.5);
  segments[5].InitSplitQuartic(a, b, 0.6);
  segments[6].InitSplitPower(a, b, -0.3);
  segments[7].InitBezier(a, {1.5, 1.2}, b);
  segments[8].InitHermite(a, 2, b, -1);
  segments[9].InitStairs(a, b, 5);
  segments[10].InitPulses(a, b, 4, 0.45);
  segments[11].InitSaw(a, b, 3, 0.35);
  segments[12].InitTriangles(a, b, 3, -0.3);
  segments[13].InitSines(a, b, 4, 0.25);
  segments[14].InitFree(a, b, 0.8, 0.3);
  return segments;
}

// While it lives the slots run the build of `level`.
class KernelLevel {
 public:
  explicit KernelLevel(int32_t level) { kerneltest::UseLevel(level); }
  ~KernelLevel() { kerneltest::UseLevel(-1); }
  KernelLevel(const KernelLevel&) = delete;
  KernelLevel& operator=(const KernelLevel&) = delete;
};

// Every segment rendered over 4096 points and mapped over them agrees at
// levels 7, 8 and 9, up to the change of the curve over the SSE build's
// accumulated position rounding (the renders) and the approximations'
// bounds; next to a jump either side may be taken.
TEST(WideCurveSegmentDouble, SegmentsRenderAndMapAlikeAtEveryLevel) {
  constexpr int32_t kCount = 4096;
  const double x0 = 0.25, dx = 1.5 / kCount;
  const std::vector<ZCurveSegment> segments = EnvelopeSegments();
  std::vector<double> xs(kCount);
  for (int32_t k = 0; k < kCount; ++k) xs[k] = x0 + k * dx;
  std::vector<std::vector<double>> reference(2 * segments.size());
  for (const int32_t level : {7, 8, 9}) {
    if (!kerneltest::ProgramRunsLevel(level)) continue;
    const KernelLevel hold(level);
    for (size_t s = 0; s < segments.size(); ++s) {
      const ZCurveSegment& segment = segments[s];
      std::vector<double> rendered(kCount), mapped(kCount);
      segment.RenderDouble(rendered.data(), x0, dx, kCount);
      segment.MapDouble(mapped.data(), xs.data(), kCount);
      if (level == 7) {
        reference[2 * s] = rendered;
        reference[2 * s + 1] = mapped;
        continue;
      }
      int32_t compared = 0;
      for (int32_t k = 0; k < kCount; ++k) {
        const double x = xs[k];
        if (std::fabs(segment.Evaluate(x + 1e-9) - segment.Evaluate(x - 1e-9)) > 1e-6) continue;
        const double h = kCount * Ulp(2.0);
        const double drift = std::fabs(segment.Evaluate(x + h) - segment.Evaluate(x - h));
        EXPECT_NEAR(rendered[k], reference[2 * s][k], 1e-15 + drift)
            << "kind " << segment.GetKind() << " level " << level << " render at " << k;
        EXPECT_NEAR(mapped[k], reference[2 * s + 1][k], 1e-15 + drift / kCount)
            << "kind " << segment.GetKind() << " level " << level << " map at " << k;
        ++compared;
      }
      EXPECT_GT(compared, kCount * 9 / 10) << segment.GetKind();
    }
  }
}

// The two-piece segments render their first piece up to the last position
// at or before the split, at every level: here elements 0 to 4 of
// 0.25 + 0.17 k (the split, 1.0, lies between 0.93 and 1.1).
TEST(WideCurveSegmentDouble, TwoPieceSegmentsSplitAtTheSameElementAtEveryLevel) {
  const std::vector<ZCurveSegment> segments = EnvelopeSegments();
  for (const int32_t level : {7, 8, 9}) {
    if (!kerneltest::ProgramRunsLevel(level)) continue;
    const KernelLevel hold(level);
    for (const size_t s : {5u, 6u}) {
      const ZCurveSegment& segment = segments[s];
      ASSERT_EQ(segment.P(12), 1.0);
      double rendered[9];
      segment.RenderDouble(rendered, 0.25, 0.17, 9);
      for (int32_t k = 0; k < 9; ++k) {
        // Evaluate takes the first piece below the split, the second from it.
        EXPECT_NEAR(rendered[k], segment.Evaluate(0.25 + 0.17 * k), 1e-14)
            << "kind " << segment.GetKind() << " level " << level << " at " << k;
      }
    }
  }
}

// The double linear map has no AVX-512 build of its own: on such a
// processor its first call installs the AVX2 build.
TEST(WideCurveSegmentDouble, LinearMapInstallsItsAvx2BuildAtTheAvx512Level) {
  const Record linear = {1.0, 0.5, 2.0};
  const double x[3] = {0.0, 1.0, 2.0};
  double out[3];
  zkernel::MapLinearSegmentDouble.Reset();
  zkernel::MapLinearSegmentDouble(linear.data(), out, x, 3);
  EXPECT_EQ(out[2], 4.5);
  const int32_t level = kerneltest::ProcessorLevel();
  const ZCpuTier installed = level >= 8 ? ZCpuTier::AVX2 : ZCpuTier::SSE;
  EXPECT_EQ(zkernel::MapLinearSegmentDouble.Current(), zkernel::MapLinearSegmentDouble.Build(installed)) << level;
  if (level >= 9) {
    EXPECT_NE(zkernel::RenderLinearSegmentDouble.Build(ZCpuTier::AVX512),
              kerneltest::Build(zkernel::RenderLinearSegmentDouble, ZCpuTier::AVX2));
  }
}

}  // namespace
}  // namespace wide_curve_segment_double_test
