/*
 * Compares the curve segment kernels, in float and double, with formulas evaluated one position at
 * a time. A table ties each shape to a coefficient record, to its map form (values at given
 * positions), to its render form where it has one (values along x0, x0 + dx and on) and to the way
 * that form steps its positions. From these the helpers predict the SSE build, to the bit except
 * for the linear map; the other builds are held to tolerances. Regrouping a reference expression
 * changes its rounding and can fail the exact checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZUlps.h"

namespace curve_segment_kernels_test {

namespace {

using RenderF = ZKernelSlot<zkernel::ZRenderSegmentFloat>;
using MapF = ZKernelSlot<zkernel::ZMapSegmentFloat>;
using RenderD = ZKernelSlot<zkernel::ZRenderSegmentDouble>;
using MapD = ZKernelSlot<zkernel::ZMapSegmentDouble>;

// Selects the branch in both reference functions and with it the meaning of each record position,
// which differs from shape to shape. The two split shapes have map kernels only.
enum class Shape {
  Linear,
  Quadratic,
  RootQuadratic,
  Cubic,
  Quartic,
  SplitQuartic,
  Power,
  SplitPower,
  Steps,
  Square,
  Saw,
  Triangle,
  Sine
};

using Record = std::vector<double>;

// ---- Reference formulas, one position at a time.

template <typename T>
T Clamp0(T v) {
  return v > T(0) ? v : T(0);  // NaN counts as 0
}

// r[1] to r[5] are the coefficients from t^4 down to the constant; the caller has already added
// the shift r[0] to t. The terms are grouped in pairs rather than nested, and the exact
// comparisons depend on that grouping's rounding. With the record {1, 1, 0, 0, 0, 0} and x = 1, t
// is 2 and the result 16.
double QuarticOfShifted(const double* r, double t) {
  return t * r[4] + r[5] + t * t * (t * r[2] + r[3] + t * t * r[1]);
}

// Computes r[2] + r[3] * (1 - (1 - u)^r[5]) with u = ((x + r[0]) * r[1])^r[4]. A negative inner
// base with a fractional exponent makes u NaN; Clamp0 turns 1 - u into 0, so for a positive r[5]
// the result is r[2] + r[3]. The record {0, 1, 0, 1, 1.5, 1} at -0.5 gives 1 that way.
double PowerDouble(const double* r, double x) {
  const double u = std::pow((x + r[0]) * r[1], r[4]);
  const double v = Clamp0(1.0 - u);
  return (1.0 - std::pow(v, r[5])) * r[3] + r[2];
}

// The float kernels' formulas: float arithmetic where the kernels compute
// in float, double where they compute in double.
float ReferenceFloat(Shape shape, const Record& rec, float xf) {
  const double* r = rec.data();
  const double x = xf;
  // Rounds a coefficient to float before it is used. Cases that read r directly stay in double up
  // to their final cast, and mixing the two would change the last bits.
  auto f = [&](int i) { return static_cast<float>(r[i]); };
  switch (shape) {
    case Shape::Linear:
      return xf * f(2) + f(1);
    case Shape::Quadratic:
      return (f(0) * xf + f(1)) * xf + f(2);
    case Shape::RootQuadratic: {
      // Where the radicand falls below zero the clamp holds u at r[5], so the curve goes flat
      // there instead of turning NaN.
      const double u = r[5] + r[8] * std::sqrt(Clamp0(r[7] * x + r[6]));
      return static_cast<float>((r[0] * u + r[1]) * u + r[2]);
    }
    case Shape::Cubic:
      return static_cast<float>(((r[0] * x + r[1]) * x + r[2]) * x + r[3]);
    case Shape::Quartic:
      return static_cast<float>(QuarticOfShifted(r, x + r[0]));
    case Shape::SplitQuartic: {
      // Index 12 holds the split position, and the two pieces' records start at 0 and 6. The
      // comparison is strict, so x equal to the split takes the second piece: with a split of 0.5,
      // 0.4999 uses the first and 0.5 the second.
      const double* piece = x < r[12] ? r : r + 6;
      return static_cast<float>(QuarticOfShifted(piece, x + piece[0]));
    }
    case Shape::Power: {
      const float a = std::pow(f(1) * (xf + f(0)), f(4));
      const float c = std::pow(Clamp0(1.0f - a), f(5));
      return f(2) + f(3) * (1.0f - c);
    }
    case Shape::SplitPower:
      return static_cast<float>(PowerDouble(x < r[12] ? r : r + 6, x));
    case Shape::Steps:
      // The cast truncates toward zero, so the flat part around r[1] is twice as wide as the
      // others. With r[1] = 0 and r[4] = 4, both 0.2 and -0.2 give step 0, while 0.3 gives 1 and
      // -0.3 gives -1.
      return f(2) + f(5) * static_cast<float>(static_cast<int32_t>(f(4) * (xf - f(1))));
    case Shape::Square:
      // The lowest bit of the truncated count picks the level. With r[1] = 0 and r[5] = 2, x =
      // 0.25 gives 0 and so f(2), 0.75 gives 1 and so f(3), and -0.75 gives -1, which is odd as
      // well.
      return (static_cast<int32_t>(f(5) * (xf - f(1))) & 1) ? f(3) : f(2);
    case Shape::Saw: {
      // Subtracting the floor keeps the phase at or above zero left of r[1] too: t = -0.25 gives
      // 0.75, where truncation would give -0.25.
      const float t = f(4) * (xf - f(1));
      return f(2) + f(3) * (t - std::floor(t));
    }
    case Shape::Triangle: {
      // The phase p within a period becomes 1 - |2p - 1|, which is 0 at p = 0, 0.5 at 0.25, 1 at
      // 0.5 and falls back to 0 at the period's end.
      const float t = f(5) * (xf - f(1));
      return f(2) + f(3) * (1.0f - std::abs(2.0f * (t - std::floor(t)) - 1.0f));
    }
    case Shape::Sine:
      // The quarter-period offset puts the lowest point of the sine at x = r[1], for a positive
      // f(3), where the value is f(2) - f(3).
      return f(2) + f(3) * std::sin(f(5) * (xf - f(1)) - 1.5707964f);
  }
  return 0.0f;
}

// The same formulas with unrounded coefficients and each step in double. ExpectedRenderFloat calls
// it too, for the shapes whose float kernels compute in double.
double ReferenceDouble(Shape shape, const Record& rec, double x) {
  const double* r = rec.data();
  switch (shape) {
    case Shape::Linear:
      return x * r[2] + r[1];
    case Shape::Quadratic:
      return (r[0] * x + r[1]) * x + r[2];
    case Shape::RootQuadratic: {
      const double root = std::sqrt(Clamp0(r[7] * x + r[6])) * r[8] + r[5];
      return (r[0] * root + r[1]) * root + r[2];
    }
    case Shape::Cubic:
      return ((r[0] * x + r[1]) * x + r[2]) * x + r[3];
    case Shape::Quartic:
      return QuarticOfShifted(r, x + r[0]);
    case Shape::SplitQuartic: {
      const double* piece = x < r[12] ? r : r + 6;
      return QuarticOfShifted(piece, x + piece[0]);
    }
    case Shape::Power:
      return PowerDouble(r, x);
    case Shape::SplitPower:
      return PowerDouble(x < r[12] ? r : r + 6, x);
    case Shape::Steps:
      return static_cast<int32_t>((x - r[1]) * r[4]) * r[5] + r[2];
    case Shape::Square:
      return (static_cast<int32_t>((x - r[1]) * r[5]) & 1) ? r[3] : r[2];
    case Shape::Saw: {
      const double t = (x - r[1]) * r[4];
      return (t - std::floor(t)) * r[3] + r[2];
    }
    case Shape::Triangle: {
      const double t = (x - r[1]) * r[5];
      return (1.0 - std::abs(2.0 * (t - std::floor(t)) - 1.0)) * r[3] + r[2];
    }
    case Shape::Sine:
      return std::sin((x - r[1]) * r[5] - 1.5707963267948966) * r[3] + r[2];
  }
  return 0.0;
}

// ---- How the render forms lay down their positions.

// Four lanes x0 + {0..3} * dx advanced by 4 * dx while whole blocks remain,
// the rest from x0 + m * dx adding dx.
std::vector<double> FourLanePositions(double x0, double dx, int32_t n, int32_t block) {
  // A negative n gives an empty result, matching kernels that must write nothing for it.
  std::vector<double> x(n > 0 ? n : 0);
  int32_t i = 0;
  double running = x0;
  if (n >= block) {
    double lanes[4];
    for (int j = 0; j < 4; ++j) lanes[j] = x0 + j * dx;
    for (; i + block <= n; i += block) {
      for (int32_t j = 0; j < block; ++j) {
        x[i + j] = lanes[j % 4];
        // Each lane moves on after its turn in a group of four, so a block of 8 advances the lanes
        // twice. The rounding error grows by one addition per four positions, unlike that of x0 +
        // i * dx or of a single running sum.
        if (j % 4 == 3)
          for (double& lane : lanes) lane += 4.0 * dx;
      }
    }
    // The rest starts from a fresh product and not from a lane. With n = 9 and a block of 8,
    // positions 0 to 7 come from the lanes and position 8 is x0 + 8 * dx. If n is smaller than a
    // block, the loop below starts at x0 itself.
    running = x0 + i * dx;
  }
  for (; i < n; ++i, running += dx) x[i] = running;
  return x;
}

// Two lanes x0 and x0 + dx advanced by 2 * dx while whole blocks remain,
// the rest from x0 + m * dx adding dx.
std::vector<double> TwoLanePositions(double x0, double dx, int32_t n, int32_t block) {
  std::vector<double> x(n > 0 ? n : 0);
  int32_t i = 0;
  double running = x0;
  if (n >= block) {
    double lanes[2] = {x0, x0 + dx};
    for (; i + block <= n; i += block) {
      for (int32_t j = 0; j < block; ++j) {
        // With a block of 4 the pair is used twice per block. For n = 7 that gives positions 0 to
        // 3; 4, 5 and 6 then start at x0 + 4 * dx and add dx.
        x[i + j] = lanes[j % 2];
        if (j % 2 == 1)
          for (double& lane : lanes) lane += 2.0 * dx;
      }
    }
    running = x0 + i * dx;
  }
  for (; i < n; ++i, running += dx) x[i] = running;
  return x;
}

// One running value takes every addition, so its rounding error builds up fastest of the schemes
// here, and even equal x0 and dx give other last bits than the lanes do.
std::vector<double> AccumulatedPositions(double x0, double dx, int32_t n) {
  std::vector<double> x(n > 0 ? n : 0);
  double running = x0;
  for (double& v : x) {
    v = running;
    running += dx;
  }
  return x;
}

// Where the positions come from: a lane scheme with its block size, the
// ramp kernel (or the constant fill for a tiny step), or plain addition.
enum class Positions { Lanes, RampKernel, Accumulated };

// One shape with its kernels and what is needed to predict them. The tests look only at renderF
// before using either render form, so renderF and renderD must be null together. A block size of 0
// stands where no lane scheme is read.
struct Kernels {
  Shape shape;
  const char* name;
  Record record;     // a typical record, every coefficient in use non-trivial
  RenderF* renderF;  // null where the shape has only a map form
  MapF* mapF;
  RenderD* renderD;
  MapD* mapD;
  Positions positionsF;
  int32_t blockF;
  Positions positionsD;
  int32_t blockD;
  bool mapCallsAnotherKernel;  // linear: its rounding is that kernel's
};

// Records: steps, square, saw and triangle keep their jumps away from the
// test grids below (x = -1.3 + k / 16 and x0 = -0.3, dx = 0.0625).
const std::vector<Kernels>& AllKernels() {
  using namespace zkernel;
  static const Record quartic = {0.25, 0.7, -1.1, 0.3, 2.0, -0.4};
  static const Record quartic2 = {-0.5, -0.2, 0.9, 1.5, -0.6, 0.8};
  static const Record power = {0.31, 0.8, -0.2, 1.7, 1.6, 2.3};
  static const Record power2 = {0.1, -0.9, 0.4, -0.6, 2.0, 0.7};
  // Appends the second six-value record and then the split position, which makes 13 values with
  // the split at index 12, where the reference functions look for it.
  auto split = [](const Record& a, const Record& b, double at) {
    Record r(a);
    r.insert(r.end(), b.begin(), b.end());
    r.push_back(at);
    return r;
  };
  // Values of 9.0 fill positions that the shape's reference formula does not read, so a kernel
  // that picked up the wrong position would miss the expected result clearly. The table is static,
  // so references to its rows stay valid.
  static const std::vector<Kernels> all = {
      {Shape::Linear,
       "linear",
       {9.0, 0.35, -1.7},
       &RenderLinearSegment,
       &MapLinearSegment,
       &RenderLinearSegmentDouble,
       &MapLinearSegmentDouble,
       Positions::Lanes,
       8,
       Positions::Lanes,
       4,
       true},
      {Shape::Quadratic,
       "quadratic",
       {0.8, -1.3, 0.45},
       &RenderQuadraticSegment,
       &MapQuadraticSegment,
       &RenderQuadraticSegmentDouble,
       &MapQuadraticSegmentDouble,
       Positions::Lanes,
       8,
       Positions::Lanes,
       4,
       false},
      {Shape::RootQuadratic,
       "root quadratic",
       {0.6, -0.9, 0.2, 1.0, 9.0, 0.15, 0.4, 1.3, -0.7},
       &RenderRootQuadraticSegment,
       &MapRootQuadraticSegment,
       &RenderRootQuadraticSegmentDouble,
       &MapRootQuadraticSegmentDouble,
       Positions::Lanes,
       4,
       Positions::Lanes,
       2,
       false},
      {Shape::Cubic,
       "cubic",
       {-0.7, 0.4, 1.1, -0.3},
       &RenderCubicSegment,
       &MapCubicSegment,
       &RenderCubicSegmentDouble,
       &MapCubicSegmentDouble,
       Positions::Lanes,
       4,
       Positions::Lanes,
       4,
       false},
      {Shape::Quartic, "quartic", quartic, &RenderQuarticSegment, &MapQuarticSegment, &RenderQuarticSegmentDouble,
       &MapQuarticSegmentDouble, Positions::Lanes, 4, Positions::Lanes, 2, false},
      {Shape::SplitQuartic, "split quartic", split(quartic, quartic2, 0.1), nullptr, &MapSplitQuarticSegment, nullptr,
       &MapSplitQuarticSegmentDouble, Positions::Lanes, 0, Positions::Lanes, 0, false},
      {Shape::Power, "power", power, &RenderPowerSegment, &MapPowerSegment, &RenderPowerSegmentDouble,
       &MapPowerSegmentDouble, Positions::RampKernel, 0, Positions::RampKernel, 0, false},
      {Shape::SplitPower, "split power", split(power, power2, 0.1), nullptr, &MapSplitPowerSegment, nullptr,
       &MapSplitPowerSegmentDouble, Positions::Lanes, 0, Positions::Lanes, 0, false},
      {Shape::Steps,
       "steps",
       {9.0, 0.01, 0.3, 9.0, 4.0, -0.35},
       &RenderStepsSegment,
       &MapStepsSegment,
       &RenderStairsSegmentDouble,
       &MapStairsSegmentDouble,
       Positions::RampKernel,
       0,
       Positions::RampKernel,
       0,
       false},
      {Shape::Square,
       "square",
       {9.0, 0.01, 0.8, -0.6, 9.0, 4.0},
       &RenderSquareSegment,
       &MapSquareSegment,
       &RenderPulseSegmentDouble,
       &MapPulseSegmentDouble,
       Positions::Accumulated,
       0,
       Positions::Accumulated,
       0,
       false},
      {Shape::Saw,
       "saw",
       {9.0, 0.01, -0.2, 1.4, 2.0},
       &RenderSawSegment,
       &MapSawSegment,
       &RenderSawSegmentDouble,
       &MapSawSegmentDouble,
       Positions::Accumulated,
       0,
       Positions::Lanes,
       2,
       false},
      {Shape::Triangle,
       "triangle",
       {9.0, 0.01, 0.1, -0.9, 9.0, 2.0},
       &RenderTriangleSegment,
       &MapTriangleSegment,
       &RenderTriangleSegmentDouble,
       &MapTriangleSegmentDouble,
       Positions::Accumulated,
       0,
       Positions::Lanes,
       2,
       false},
      {Shape::Sine,
       "sine",
       {9.0, 0.2, 0.3, -0.8, 9.0, 3.7},
       &RenderSineSegment,
       &MapSineSegment,
       &RenderSineSegmentDouble,
       &MapSineSegmentDouble,
       Positions::RampKernel,
       0,
       Positions::RampKernel,
       0,
       false},
  };
  return all;
}

// What a float render kernel writes, from its position scheme and the
// formula.
std::vector<float> ExpectedRenderFloat(const Kernels& k, double x0, double dx, int32_t n) {
  std::vector<float> out(n > 0 ? n : 0);
  const double* r = k.record.data();
  if (k.shape == Shape::Linear) {
    // The line steps its values rather than its positions: y starts at x0 * r[2] + r[1], moves by
    // dx * r[2] in double and is rounded to float only when stored. Evaluating the formula at each
    // stepped position would round differently.
    const std::vector<double> y = FourLanePositions(x0 * r[2] + r[1], dx * r[2], n, k.blockF);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(y[i]);
    return out;
  }
  if (k.shape == Shape::Quartic) {
    // The shift goes into the start value once and t is stepped from there; adding r[0] at each
    // position would cost a further rounding per sample.
    const std::vector<double> t = FourLanePositions(x0 + r[0], dx, n, k.blockF);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(QuarticOfShifted(r, t[i]));
    return out;
  }
  std::vector<float> x(out.size());
  if (k.positionsF == Positions::RampKernel) {
    if (std::abs(dx) >= 1e-10) {
      // The positions come from the ramp kernel itself, so these shapes are checked for the
      // formula applied to a ramp and not for the ramp's own rounding.
      zkernel::FillRamp(x.data(), n, x0, dx);
    } else {
      for (float& v : x) v = static_cast<float>(x0);
    }
  } else {
    const std::vector<double> p =
        k.positionsF == Positions::Lanes ? FourLanePositions(x0, dx, n, k.blockF) : AccumulatedPositions(x0, dx, n);
    // The shapes that compute in double evaluate the double position
    // itself; the others round it to float first.
    const bool inDouble = k.shape == Shape::RootQuadratic || k.shape == Shape::Cubic;
    for (size_t i = 0; i < x.size(); ++i) {
      out[i] = inDouble ? static_cast<float>(ReferenceDouble(k.shape, k.record, p[i]))
                        : ReferenceFloat(k.shape, k.record, static_cast<float>(p[i]));
    }
    return out;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = ReferenceFloat(k.shape, k.record, x[i]);
  return out;
}

std::vector<double> ExpectedRenderDouble(const Kernels& k, double x0, double dx, int32_t n) {
  const double* r = k.record.data();
  // As in float, the line steps its values, here on two lanes and with no rounding at the end.
  if (k.shape == Shape::Linear) return TwoLanePositions(x0 * r[2] + r[1], dx * r[2], n, k.blockD);
  std::vector<double> out;
  if (k.shape == Shape::Quartic) {
    out = TwoLanePositions(x0 + r[0], dx, n, k.blockD);
    for (double& t : out) t = QuarticOfShifted(r, t);
    return out;
  }
  switch (k.positionsD) {
    case Positions::Lanes:
      out = TwoLanePositions(x0, dx, n, k.blockD);
      break;
    case Positions::Accumulated:
      out = AccumulatedPositions(x0, dx, n);
      break;
    case Positions::RampKernel:
      // Filled with x0 first, so a step below 1e-10 leaves that constant in place and a larger one
      // overwrites it with the ramp.
      out.assign(n > 0 ? n : 0, x0);
      if (std::abs(dx) >= 1e-10) zkernel::FillRampDouble(out.data(), n, x0, dx);
      break;
  }
  // The vector holds positions up to here; each is replaced by its value.
  for (double& x : out) x = ReferenceDouble(k.shape, k.record, x);
  return out;
}

template <typename T>
bool SameValue(T a, T b) {
  // Equal bits are required, so 0 and -0 differ, but two NaNs match whatever their sign or
  // payload.
  return std::memcmp(&a, &b, sizeof(T)) == 0 || (std::isnan(a) && std::isnan(b));
}

// Exact, or within a few units in the last place where the kernel hands
// the arithmetic to another kernel whose wider builds may fuse.
template <typename T>
void ExpectValues(const std::vector<T>& expected, const std::vector<T>& actual, bool exact, const char* what) {
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (exact) {
      EXPECT_TRUE(SameValue(expected[i], actual[i]))
          << what << " at " << i << ": " << expected[i] << " vs " << actual[i];
    } else {
      // The bound is close to absolute for small values and relative for large ones: in float with
      // an expected value of 1 it is about 9.5e-7. A NaN fails this comparison, so this branch
      // suits only shapes with ordinary results, such as the line.
      EXPECT_NEAR(expected[i], actual[i], 4 * std::numeric_limits<T>::epsilon() * (1 + std::abs(expected[i])))
          << what << " at " << i;
    }
  }
}

std::vector<float> Grid(int32_t n) {
  std::vector<float> x(n > 0 ? n : 0);
  // Runs upward in steps of 1/16: 33 points reach 0.7 and 64 points reach 2.6375. Changing the
  // start or the step can put a point on a jump of the step, square, saw or triangle records.
  for (int32_t i = 0; i < n; ++i) x[i] = static_cast<float>(-1.3 + i / 16.0);
  return x;
}

// ---- The formulas at every length, out of place and in place.

TEST(CurveSegmentKernels, MapFormsFollowTheFormulaAtEveryLength) {
  for (const Kernels& k : AllKernels()) {
    for (const int32_t n : kerneltest::kLengths) {
      SCOPED_TRACE(testing::Message() << k.name << " n " << n);
      const std::vector<float> x = kerneltest::Random<float>(n, 11u + n, -1.5f, 1.5f);
      std::vector<float> expectedF(x.size());
      // The double positions are the float ones widened, so both precisions are evaluated at the
      // same x.
      std::vector<double> xd(x.begin(), x.end()), expectedD(x.size());
      for (size_t i = 0; i < x.size(); ++i) {
        expectedF[i] = ReferenceFloat(k.shape, k.record, x[i]);
        expectedD[i] = ReferenceDouble(k.shape, k.record, xd[i]);
      }
      const bool exact = !k.mapCallsAnotherKernel;

      const kerneltest::Guarded<float> srcF(n, x);
      kerneltest::Guarded<float> dstF(n);
      // The SSE build is asked for by tier, because it is the one the formulas predict bit for
      // bit; MapFormsAgreeInEveryBuild then ties the other builds to it.
      kerneltest::Build(*k.mapF, ZCpuTier::SSE)(k.record.data(), dstF.data(), srcF.data(), n);
      EXPECT_TRUE(dstF.Intact());
      ExpectValues(expectedF, dstF.Values(), exact, "float");
      kerneltest::Guarded<float> inPlaceF(n, x);
      // Source and destination are the same buffer, so a kernel that stored results before loading
      // the inputs they overwrite would show wrong values further on.
      kerneltest::Build(*k.mapF, ZCpuTier::SSE)(k.record.data(), inPlaceF.data(), inPlaceF.data(), n);
      EXPECT_TRUE(inPlaceF.Intact());
      ExpectValues(expectedF, inPlaceF.Values(), exact, "float in place");

      const kerneltest::Guarded<double> srcD(n, xd);
      kerneltest::Guarded<double> dstD(n);
      kerneltest::Build(*k.mapD, ZCpuTier::SSE)(k.record.data(), dstD.data(), srcD.data(), n);
      EXPECT_TRUE(dstD.Intact());
      ExpectValues(expectedD, dstD.Values(), exact, "double");
      kerneltest::Guarded<double> inPlaceD(n, xd);
      kerneltest::Build(*k.mapD, ZCpuTier::SSE)(k.record.data(), inPlaceD.data(), inPlaceD.data(), n);
      EXPECT_TRUE(inPlaceD.Intact());
      ExpectValues(expectedD, inPlaceD.Values(), exact, "double in place");
    }
  }
}

// Positions such as -0.3 + k * 0.1 are inexact, so a render form that
// formed them any other way than stated would differ in the last bits.
TEST(CurveSegmentKernels, RenderFormsStepTheirPositionsAsStated) {
  struct Ramp {
    double x0, dx;
  };
  // One ramp falls, and the last has a step of 1/16 that binary holds exactly while its start is
  // still rounded.
  for (const Ramp ramp : {Ramp{-0.3, 0.1}, Ramp{0.7, -0.0371}, Ramp{-1.1, 0.0625}}) {
    for (const Kernels& k : AllKernels()) {
      if (k.renderF == nullptr) continue;
      // The lengths lie around the block sizes 2, 4 and 8: for a block of 8, 7 runs only the rest,
      // 8 a single block and 9 a block plus one value. For -5 and 0 nothing may be written.
      for (const int32_t n : {-5, 0, 1, 3, 4, 5, 7, 8, 9, 12, 17, 33}) {
        SCOPED_TRACE(testing::Message() << k.name << " n " << n << " x0 " << ramp.x0 << " dx " << ramp.dx);
        kerneltest::Guarded<float> dstF(n);
        kerneltest::Build(*k.renderF, ZCpuTier::SSE)(k.record.data(), dstF.data(), ramp.x0, ramp.dx, n);
        EXPECT_TRUE(dstF.Intact());
        // Exact for the line too, since mapCallsAnotherKernel concerns its map form only.
        ExpectValues(ExpectedRenderFloat(k, ramp.x0, ramp.dx, n), dstF.Values(), true, "float");

        kerneltest::Guarded<double> dstD(n);
        kerneltest::Build(*k.renderD, ZCpuTier::SSE)(k.record.data(), dstD.data(), ramp.x0, ramp.dx, n);
        EXPECT_TRUE(dstD.Intact());
        ExpectValues(ExpectedRenderDouble(k, ramp.x0, ramp.dx, n), dstD.Values(), true, "double");
      }
    }
  }
}

// Every build: the render form equals the map form over x0 + k * dx up to
// the rounding of the position ramp.
TEST(CurveSegmentKernels, RenderAgreesWithMapInEveryBuild) {
  // These positions keep clear of the jumps. For the steps record (x - 0.01) * 4 is -1.24 + k / 4,
  // which comes no nearer to a whole number than 0.01, so the rounding of a ramp cannot carry a
  // sample over a jump. Other values of x0 or dx need the same check.
  const double x0 = -0.3, dx = 0.0625;
  for (const Kernels& k : AllKernels()) {
    if (k.renderF == nullptr) continue;
    for (const int32_t n : kerneltest::kLengths) {
      SCOPED_TRACE(testing::Message() << k.name << " n " << n);
      std::vector<float> xf(n > 0 ? n : 0);
      std::vector<double> xd(xf.size());
      for (int32_t i = 0; i < n; ++i) {
        // A multiple of 1/16 is exact here, so each reference position is rounded just once in
        // double, and once more for float.
        xd[i] = x0 + i * dx;
        xf[i] = static_cast<float>(xd[i]);
      }
      std::vector<float> mappedF(xf.size());
      std::vector<double> mappedD(xd.size());
      (*k.mapF)(k.record.data(), mappedF.data(), xf.data(), n);
      (*k.mapD)(k.record.data(), mappedD.data(), xd.data(), n);
      kerneltest::ForEachBuild(*k.renderF, [&](auto build, const char* name) {
        kerneltest::Guarded<float> dst(n);
        build(k.record.data(), dst.data(), x0, dx, n);
        EXPECT_TRUE(dst.Intact()) << name;
        for (int32_t i = 0; i < n; ++i)
          EXPECT_NEAR(mappedF[i], dst[i], 1e-5 * (1 + std::abs(mappedF[i]))) << name << " at " << i;
      });
      kerneltest::ForEachBuild(*k.renderD, [&](auto build, const char* name) {
        kerneltest::Guarded<double> dst(n);
        build(k.record.data(), dst.data(), x0, dx, n);
        EXPECT_TRUE(dst.Intact()) << name;
        for (int32_t i = 0; i < n; ++i)
          EXPECT_NEAR(mappedD[i], dst[i], 1e-12 * (1 + std::abs(mappedD[i]))) << name << " at " << i;
      });
    }
  }
}

TEST(CurveSegmentKernels, MapFormsAgreeInEveryBuild) {
  // One value is left over after groups of 2, 4, 8 or 16, so both the wide loops and their
  // remainders have work.
  const int32_t n = 33;
  const std::vector<float> x = Grid(n);
  const std::vector<double> xd(x.begin(), x.end());
  for (const Kernels& k : AllKernels()) {
    SCOPED_TRACE(k.name);
    std::vector<float> referenceF(n);
    std::vector<double> referenceD(n);
    // The SSE results serve as the reference because they are compared with the formulas
    // elsewhere. The bounds further down leave room for builds that round intermediate results
    // differently.
    kerneltest::Build(*k.mapF, ZCpuTier::SSE)(k.record.data(), referenceF.data(), x.data(), n);
    kerneltest::Build(*k.mapD, ZCpuTier::SSE)(k.record.data(), referenceD.data(), xd.data(), n);
    kerneltest::ForEachBuild(*k.mapF, [&](auto build, const char* name) {
      std::vector<float> out(n);
      build(k.record.data(), out.data(), x.data(), n);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(referenceF[i], out[i], 1e-6 * (1 + std::abs(referenceF[i]))) << name << " at " << i;
    });
    kerneltest::ForEachBuild(*k.mapD, [&](auto build, const char* name) {
      std::vector<double> out(n);
      build(k.record.data(), out.data(), xd.data(), n);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(referenceD[i], out[i], 1e-14 * (1 + std::abs(referenceD[i]))) << name << " at " << i;
    });
  }
}

// The float kernels are the double ones within float precision, in both
// forms, when no position sits near a jump of the step shapes.
TEST(CurveSegmentKernels, FloatAndDoubleAgreeWithinFloatPrecision) {
  const int32_t n = 64;
  const std::vector<float> x = Grid(n);
  const std::vector<double> xd(x.begin(), x.end());
  for (const Kernels& k : AllKernels()) {
    SCOPED_TRACE(k.name);
    std::vector<float> outF(n);
    std::vector<double> outD(n);
    (*k.mapF)(k.record.data(), outF.data(), x.data(), n);
    (*k.mapD)(k.record.data(), outD.data(), xd.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      // EXPECT_NEAR fails on a NaN, so that case gets its own branch, in which the float kernel
      // has to give NaN as well.
      if (std::isnan(outD[i])) {
        EXPECT_TRUE(std::isnan(outF[i])) << "map at " << i;
      } else {
        EXPECT_NEAR(outD[i], outF[i], 2e-5 * (1 + std::abs(outD[i]))) << "map at " << i << " x " << x[i];
      }
    }
    if (k.renderF == nullptr) continue;
    (*k.renderF)(k.record.data(), outF.data(), -0.3, 0.0625, n);
    (*k.renderD)(k.record.data(), outD.data(), -0.3, 0.0625, n);
    for (int32_t i = 0; i < n; ++i) {
      if (!std::isnan(outD[i])) {
        EXPECT_NEAR(outD[i], outF[i], 2e-5 * (1 + std::abs(outD[i]))) << "render at " << i;
      }
    }
  }
}

// ---- Stated values.

struct Point {
  // One position with a result worked out by hand. The record may stop after the last value its
  // shape uses, because the test pads it before a kernel reads it.
  Shape shape;
  Record record;
  double x;
  double expected;  // NaN: the result must be NaN
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPi = 3.14159265358979323846;

// Records are padded to 13 values, so any shape may read any position.
Record Padded(Record r) {
  r.resize(13, 0.0);
  return r;
}

// Every shape has a row in AllKernels, so the last return is not reached. A shape added without a
// row would have its points run through the kernels of the first one, the line.
const Kernels& KernelsOf(Shape shape) {
  for (const Kernels& k : AllKernels())
    if (k.shape == shape) return k;
  return AllKernels().front();
}

TEST(CurveSegmentKernels, StatedValuesInFloatAndDouble) {
  const Record quarticA = {0, 0, 0, 0, 0, 1};  // y = 1
  const Record quarticB = {0, 0, 0, 0, 0, 2};  // y = 2
  Record splitQuartic = quarticA;
  splitQuartic.insert(splitQuartic.end(), quarticB.begin(), quarticB.end());
  splitQuartic.push_back(0.5);
  // With both exponents 1 the formula shrinks to 1 - (1 - x) = x. Beyond x = 1 the clamp stops it,
  // so x = 2 gives 1.
  const Record powerA = {0, 1, 0, 1, 1, 1};  // y = x on [0, 1]
  const Record powerB = {0, 1, 5, 1, 1, 1};  // y = 5 + x
  Record splitPower = powerA;
  splitPower.insert(splitPower.end(), powerB.begin(), powerB.end());
  splitPower.push_back(0.5);

  // Some of them traced: the line {0, 1, 2} at 3 is 3 * 2 + 1 = 7, and the root quadratic at 2 is
  // sqrt(2 - 1) + 0.5 = 1.5. The steps record at -0.3 truncates -1.2 to -1 and gives -0.25. The
  // triangle at -0.25 has phase 0.75 and gives 1 - |1.5 - 1| = 0.5.
  const Point points[] = {
      {Shape::Linear, {0, 1, 2}, 0.5, 2},
      {Shape::Linear, {0, 1, 2}, 3, 7},
      {Shape::Quadratic, {1, 0, 0}, -1, 1},
      {Shape::Quadratic, {1, 0, 0}, 0.5, 0.25},
      // u0 0.5, s 1, d0 -1, d1 1, y = u: a negative radicand gives u0.
      {Shape::RootQuadratic, {0, 1, 0, 0, 0, 0.5, -1, 1, 1}, 0.5, 0.5},
      {Shape::RootQuadratic, {0, 1, 0, 0, 0, 0.5, -1, 1, 1}, 2, 1.5},
      {Shape::RootQuadratic, {0, 1, 0, 0, 0, 0.5, kNaN, 1, 1}, 2, 0.5},  // NaN radicand counts as 0
      {Shape::Cubic, {1, 0, 0, 0}, -2, -8},
      {Shape::Cubic, {1, 0, 0, 0}, kNaN, kNaN},
      {Shape::Quartic, {1, 1, 0, 0, 0, 0}, 0, 1},
      {Shape::Quartic, {1, 1, 0, 0, 0, 0}, 1, 16},
      {Shape::Quartic, {-1, 1, 0, 0, 0, 0}, 2, 1},
      {Shape::Quartic, {-1, 1, 0, 0, 0, 0}, 1, 0},
      {Shape::SplitQuartic, splitQuartic, 0.49, 1},
      {Shape::SplitQuartic, splitQuartic, 0.4999, 1},
      {Shape::SplitQuartic, splitQuartic, 0.5, 2},
      {Shape::Power, powerA, 0.25, 0.25},
      {Shape::Power, powerA, 2, 1},  // outer base clamped
      {Shape::Power, {0, 1, 0, 1, 2, 1}, 0.5, 0.25},
      {Shape::Power, {0, 1, 0, 1, 2, 1}, -0.5, 0.25},
      {Shape::Power, {0, 1, 0, 1, 1.5, 1}, -0.5, 1},  // NaN inner power: outer base 0
      {Shape::SplitPower, splitPower, 0.25, 0.25},
      {Shape::SplitPower, splitPower, 0.5, 5.5},
      {Shape::Steps, {0, 0, 0, 0, 4, 0.25}, 0.3, 0.25},
      {Shape::Steps, {0, 0, 0, 0, 4, 0.25}, -0.3, -0.25},  // toward zero
      {Shape::Steps, {0, 0, 0, 0, 4, 0.25}, 0.2, 0},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, 0.25, 1},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, 0.75, -1},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, -0.25, 1},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, -0.75, -1},  // -1 is odd
      {Shape::Square, {0, 0, 1, -1, 0, 2}, 0.6, -1},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, -0.6, -1},
      {Shape::Square, {0, 0, 1, -1, 0, 2}, -1.2, 1},  // -2 is even
      {Shape::Square, {0, 0, 1, -1, 0, 2}, kNaN, 1},  // the most negative integer is even
      {Shape::Saw, {0, 0, 0, 1, 1}, 1.25, 0.25},
      {Shape::Saw, {0, 0, 0, 1, 1}, -0.25, 0.75},
      {Shape::Triangle, {0, 0, 0, 1, 0, 1}, 0, 0},
      {Shape::Triangle, {0, 0, 0, 1, 0, 1}, 0.25, 0.5},
      {Shape::Triangle, {0, 0, 0, 1, 0, 1}, 0.5, 1},
      {Shape::Triangle, {0, 0, 0, 1, 0, 1}, -0.25, 0.5},
      {Shape::Sine, {0, 0, 0, 1, 0, kPi}, 0, -1},
      {Shape::Sine, {0, 0, 0, 1, 0, kPi}, 1, 1},
      {Shape::Sine, {0, 0, 0, 1, 0, 1}, kPi / 2, 0},
      {Shape::Sine, {0, 0, 0, 1, 0, 1}, kPi, 1},
  };
  for (const Point& p : points) {
    const Kernels& k = KernelsOf(p.shape);
    const Record record = Padded(p.record);
    SCOPED_TRACE(testing::Message() << k.name << " at x " << p.x);
    const float xf = static_cast<float>(p.x);
    // Index 0 takes the map result and index 1 the render result, the order in which form runs
    // below. A render of one value lands on x0, so its step of 0.5 must have no influence.
    float outF[2] = {};
    double outD[2] = {};
    (*k.mapF)(record.data(), outF, &xf, 1);
    (*k.mapD)(record.data(), outD, &p.x, 1);
    if (k.renderF != nullptr) {
      (*k.renderF)(record.data(), outF + 1, p.x, 0.5, 1);
      (*k.renderD)(record.data(), outD + 1, p.x, 0.5, 1);
    } else {
      // Without a render form the map result is repeated, so the loop below can check both
      // entries.
      outF[1] = outF[0];
      outD[1] = outD[0];
    }
    for (int form = 0; form < 2; ++form) {
      if (std::isnan(p.expected)) {
        EXPECT_TRUE(std::isnan(outF[form])) << form;
        EXPECT_TRUE(std::isnan(outD[form])) << form;
      } else {
        EXPECT_NEAR(p.expected, outF[form], 1e-6) << (form == 0 ? "map" : "render");
        EXPECT_NEAR(p.expected, outD[form], 1e-12) << (form == 0 ? "map" : "render");
      }
    }
  }
}

TEST(CurveSegmentKernels, StatedRuns) {
  using namespace zkernel;
  // The runs use numbers that binary holds exactly, so == is right even for a build that fuses a
  // multiplication with an addition.
  float outF[5];
  RenderLinearSegment(Padded({0, 1, 2}).data(), outF, 0.0, 0.5, 3);
  EXPECT_EQ(std::vector<float>(outF, outF + 3), (std::vector<float>{1, 2, 3}));
  const float xs[3] = {0, 0.5f, 1};
  MapLinearSegment(Padded({0, 1, 2}).data(), outF, xs, 3);
  EXPECT_EQ(std::vector<float>(outF, outF + 3), (std::vector<float>{1, 2, 3}));
  // The positions 0 and 1 become t = 1 and t = 2, whose fourth powers are 1 and 16.
  RenderQuarticSegment(Padded({1, 1, 0, 0, 0, 0}).data(), outF, 0.0, 1.0, 2);
  EXPECT_EQ(std::vector<float>(outF, outF + 2), (std::vector<float>{1, 16}));

  double outD[5];
  // The length of 5 is one more than the SSE build's block of 4, so the last value, 3, comes from
  // the restart at x0 + 4 * dx.
  RenderLinearSegmentDouble(Padded({0, 1, 2}).data(), outD, 0.0, 0.25, 5);
  EXPECT_EQ(std::vector<double>(outD, outD + 5), (std::vector<double>{1, 1.5, 2, 2.5, 3}));
}

// Power, steps and sine lay down no ramp for a step below 1e-10: every
// value is y(x0), in float from float(x0). The other render forms step by
// even so small a dx.
TEST(CurveSegmentKernels, TinyStepHoldsThePositionOnlyWhereStated) {
  // Over 17 samples a ramp would drift by 16 * 1e-11 = 1.6e-10. That is far below float resolution
  // near 0.3 but visible in double, so for power and sine the double check is the one that would
  // notice a ramp.
  const double x0 = 0.3000001, dx = 1e-11;
  const int32_t n = 17;
  for (const Shape shape : {Shape::Power, Shape::Steps, Shape::Sine}) {
    const Kernels& k = KernelsOf(shape);
    SCOPED_TRACE(k.name);
    const float expectedF = ReferenceFloat(shape, k.record, static_cast<float>(x0));
    const double expectedD = ReferenceDouble(shape, k.record, x0);
    // The SSE build exactly; the wide float builds' power and sine groups
    // within their lane approximations' bound (ZCurveSegmentAvx2.h).
    kerneltest::ForEachBuild(*k.renderF, [&](auto build, const char* name) {
      kerneltest::Guarded<float> outF(n);
      build(k.record.data(), outF.data(), x0, dx, n);
      EXPECT_TRUE(outF.Intact()) << name;
      // Steps is held to the bit in all builds, as it needs no approximated power or sine.
      const bool exact = build == kerneltest::Build(*k.renderF, ZCpuTier::SSE) || shape == Shape::Steps;
      for (int32_t i = 0; i < n; ++i) {
        if (exact) {
          EXPECT_TRUE(SameValue(expectedF, outF[i])) << name << " at " << i;
        } else {
          EXPECT_LE(testsupport::UlpsAtScale(outF[i], expectedF, 1.0), 24) << name << " at " << i;
        }
      }
    });
    kerneltest::Guarded<double> outD(n);
    (*k.renderD)(k.record.data(), outD.data(), x0, dx, n);
    EXPECT_TRUE(outD.Intact());
    for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(SameValue(expectedD, outD[i])) << i;
  }
  // Slope 1 and offset 0 make y equal to the position, so the last value has to exceed the first
  // by the full 1.6e-10 although the step is below the threshold of the other shapes.
  const Record linear = Padded({0, 0, 1});
  double outD[n];
  zkernel::RenderLinearSegmentDouble(linear.data(), outD, x0, dx, n);
  EXPECT_GT(outD[n - 1], outD[0]);
  EXPECT_NEAR(outD[n - 1] - outD[0], (n - 1) * dx, 1e-15);
}

// The linear map forms have no AVX-512 build of their own and take their
// AVX2 build on such a processor.
TEST(CurveSegmentKernels, LinearMapTakesItsAvx2BuildOnAvx512) {
  // Compares which build each tier resolves to rather than computed values, so no kernel is run.
  EXPECT_EQ(zkernel::MapLinearSegment.Build(ZCpuTier::AVX512), zkernel::MapLinearSegment.Build(ZCpuTier::AVX2));
  EXPECT_EQ(zkernel::MapLinearSegmentDouble.Build(ZCpuTier::AVX512),
            kerneltest::Build(zkernel::MapLinearSegmentDouble, ZCpuTier::AVX2));
}

}  // namespace

}  // namespace curve_segment_kernels_test
