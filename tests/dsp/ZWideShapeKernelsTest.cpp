#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx512/ZPhaseShapersAvx512.h"
#include "dsp/kernels/avx512/ZShapeAvx512.h"
#include "tests/dsp/ZFencedWavetable.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wide_shape_kernels_test {

namespace {

using kerneltest::FencedWavetable;
using kerneltest::Placed;
using Flush = FencedWavetable::Flush;
using ShapeBuild = zkernel::ShapeKernelSlot::Function;

constexpr int32_t kLengths[] = {0, -1, 1, 3, 4, 7, 8, 9, 11, 12, 15, 16, 17, 27, 28, 31, 32, 33, 1000};

const char* const kNames[zkernel::kShapeTypeCount] = {
    "skew",         "curve",        "squeeze",        "harmonic",     "harmonic edge",    "harmonic hann",
    "ring sine",    "chirp",        "chirp edge",     "chirp hann",   "s-curve",          "offset",
    "double cycle", "mirror skew",  "mirror curve",   "reflect",      "reverse blend",    "sign flip",
    "fold above",   "floor",        "gate",           "power",        "quantize",         "offset ring",
    "reverse ring", "self mod",     "self mod twice", "phase mod",    "phase mod twice"};

// About 12 units of slope per period, amplitude 1.3.
float Smooth(int32_t k) {
  const double w = 6.283185307179586 * k / kWavetableLength;
  return static_cast<float>(std::sin(w) + 0.3 * std::sin(3.0 * w + 1.0));
}

const FencedWavetable& Table() {
  static const FencedWavetable table(Flush::kEnd, Smooth);
  return table;
}

bool SameBits(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename F>
void ForEachWideTier(F f) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    if (tier != ZCpuTier::SSE) f(tier, name);
  });
}

const zkernel::ShapeKernelSlot& Kernel(int32_t type) { return *zkernel::ShapeKernelForType(type); }

// Phases in [0, 1] with the exact ends at indices in the lanes and the rest.
std::vector<float> Phases(int32_t n, uint32_t seed) {
  std::vector<float> phases = kerneltest::Random<float>(n, seed, 0.0f, 1.0f);
  const float ends[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.99999994f};
  for (int32_t i = 0; i < n; i += 7) phases[i] = ends[(i / 7) % 6];
  return phases;
}

// The parameters a shift reads: one per sample, one per 16 samples, or one
// for the block (shift 30).
std::vector<float> Params(int32_t n, int32_t shift, uint32_t seed) {
  const int32_t count = n <= 0 ? 1 : shift >= 30 ? 1 : ((n - 1) >> shift) + 1;
  std::vector<float> params = kerneltest::Random<float>(count, seed, 0.0f, 1.0f);
  if (count > 3) params[3] = 0.5f;
  return params;
}

// The types whose lanes take the lane approximations in place of the
// library's exp2f, expf, powf, sinf and cosf, and in the AVX-512 build the
// dividing types (its 16-lane groups refine the 14-bit reciprocal
// estimate, the others the 12-bit one): their largest difference from the
// SSE build on the Smooth table, in output units (the phase bound of the
// next test carried by the table's slope, or the factor's bound by the
// sample). Every other type gives the SSE build's bits.
bool Divides(int32_t type) { return type == 1 || type == 3 || type == 13 || type == 14 || type == 23; }

float Bound(int32_t type, ZCpuTier tier) {
  switch (type) {
    case 2:
    case 11:
    case 15:
    case 22:
      return 4e-6f;
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
      return 5e-7f;
    default:
      return tier == ZCpuTier::AVX512 && Divides(type) ? 4e-6f : 0.0f;
  }
}

// The first index where out differs from expected beyond the bound (bit
// for bit for a bound of 0), or -1.
int32_t FirstDifference(const Placed<float>& out, const Placed<float>& expected, float bound) {
  for (int32_t i = 0; i < out.size(); ++i) {
    const bool same = bound == 0.0f ? SameBits(out[i], expected[i]) : std::fabs(out[i] - expected[i]) <= bound;
    if (!same) return i;
  }
  return -1;
}

TEST(WideShapeKernels, EveryTypeAgreesWithTheSseBuildWithinItsBound) {
  const FencedWavetable& table = Table();
  ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
    for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
      const ShapeBuild sse = kerneltest::Build(Kernel(type), ZCpuTier::SSE);
      const ShapeBuild wide = kerneltest::Build(Kernel(type), tier);
      for (bool cubic : {false, true}) {
        for (int32_t shift : {0, 4, 30}) {
          for (int32_t n : kLengths) {
            const int32_t offset = 1 + 2 * (n & 1);
            const std::vector<float> phaseValues = Phases(n, 300 + n);
            const std::vector<float> paramValues = Params(n, shift, 400 + n);
            Placed<float> phases(n, offset, phaseValues);
            Placed<float> params(static_cast<int32_t>(paramValues.size()), offset, paramValues);
            Placed<float> expected(n, offset, std::vector<float>(phaseValues.size(), -7.0f));
            Placed<float> out(n, 4 - offset, std::vector<float>(phaseValues.size(), -7.0f));
            sse(table.ref(), expected.data(), phases.data(), params.data(), shift, n, cubic);
            wide(table.ref(), out.data(), phases.data(), params.data(), shift, n, cubic);
            ASSERT_TRUE(out.Intact() && phases.Intact() && params.Intact())
                << kNames[type - 1] << " " << tierName << " n=" << n;
            const int32_t i = FirstDifference(out, expected, Bound(type, tier));
            ASSERT_EQ(i, -1) << kNames[type - 1] << " " << tierName << (cubic ? " cubic" : " linear")
                             << " shift=" << shift << " n=" << n << ": " << out[i] << " against " << expected[i]
                             << " at x=" << phaseValues[i];
            if (tier == ZCpuTier::AVX512 && !Divides(type) && kerneltest::ProcessorRuns(ZCpuTier::AVX2)) {
              // The approximations fuse every summed product, so they give
              // the same bits at 16, 8 and 4 lanes: AVX-512 is AVX2 but for
              // its 14-bit reciprocal estimate.
              Placed<float> avx2(n, offset, std::vector<float>(phaseValues.size(), -7.0f));
              kerneltest::Build(Kernel(type), ZCpuTier::AVX2)(table.ref(), avx2.data(), phases.data(), params.data(),
                                                              shift, n, cubic);
              const int32_t j = FirstDifference(out, avx2, 0.0f);
              ASSERT_EQ(j, -1) << kNames[type - 1] << " AVX-512 against AVX2, n=" << n;
            }
          }
        }
      }
    }
  });
}

// A triangle table, R(phi) = 1 - |2 phi - 1| within the period: slope 2
// everywhere and no jump, so half the difference of two reads bounds the
// difference of the shaped phases they were read at.
float Triangle(int32_t k) { return 1.0f - std::fabs(static_cast<float>(k) / 4096.0f - 1.0f); }

// |a - b| in units in the last place of full scale (2^-24, the spacing of
// the floats from 0.5 to 1), halved for the triangle's slope.
double Ulps(float a, float b, bool onTriangle) {
  const double d = std::fabs(static_cast<double>(a) - b) / 0x1p-24;
  return onTriangle ? 0.5 * d : d;
}

TEST(WideShapeKernels, ApproximatedTypesHoldTheirBoundInUlps) {
  // Shaped phases (types 2, 11, 15) read off a triangle; the windowed and
  // sine-multiplied samples (types 5 to 10) and the power of type 22 on
  // the Smooth table; in ulps of full scale, the bounds in brackets of
  // ZShapeWide.h.
  const FencedWavetable triangle(Flush::kEnd, Triangle);
  struct Case {
    int32_t type;
    bool onTriangle;
    double bound;
  };
  const Case cases[] = {{2, true, 4},  {11, true, 4}, {15, true, 4}, {22, false, 64}, {5, false, 4},
                        {6, false, 4}, {7, false, 4},  {9, false, 4},  {10, false, 4}, {1, true, 0},
                        {3, true, 0},  {13, true, 0}, {14, true, 0}, {23, true, 0}};
  // The dividing types give the SSE build's bits in AVX2 and differ by the
  // refinement of the 14-bit estimate in AVX-512.
  auto bound = [](const Case& c, ZCpuTier tier) { return Divides(c.type) && tier == ZCpuTier::AVX512 ? 6.0 : c.bound; };
  const int32_t n = 4000;
  const std::vector<float> phases = kerneltest::Random<float>(n, 77, 0.0f, 1.0f);
  const std::vector<float> params = kerneltest::Random<float>(n, 78, 0.0f, 1.0f);
  ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
    for (const Case& c : cases) {
      const FencedWavetable& table = c.onTriangle ? triangle : Table();
      std::vector<float> expected(n), out(n);
      kerneltest::Build(Kernel(c.type), ZCpuTier::SSE)(table.ref(), expected.data(), phases.data(), params.data(), 0, n,
                                                       false);
      kerneltest::Build(Kernel(c.type), tier)(table.ref(), out.data(), phases.data(), params.data(), 0, n, false);
      double worst = 0.0;
      for (int32_t i = 0; i < n; ++i) worst = std::max(worst, Ulps(out[i], expected[i], c.onTriangle));
      EXPECT_LE(worst, bound(c, tier)) << kNames[c.type - 1] << " " << tierName;
    }
  });
}

// Phases and parameters outside their ranges, cycled so that each meets
// every lane position and the one-at-a-time rest.
std::vector<float> Cycled(int32_t n, std::initializer_list<float> values) {
  std::vector<float> out(n > 0 ? n : 0);
  for (int32_t i = 0; i < n; ++i) out[i] = values.begin()[i % static_cast<int32_t>(values.size())];
  return out;
}

TEST(WideShapeKernels, OutsidePhasesAndParametersReadNothingOutsideTheGuardedTable) {
  // The table sits flush against an inaccessible page on either side, so a
  // read one sample past a guard faults; every output is written and
  // nothing around it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Flush flush : {Flush::kEnd, Flush::kStart}) {
    const FencedWavetable table(flush, Smooth);
    for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
      kerneltest::ForEachBuild(Kernel(type), [&](ShapeBuild build, const char* tierName) {
        for (int32_t n : {3, 12, 28, 300}) {
          const std::vector<float> phases = Cycled(n, {nan, -0.5f, 1.5f, 1.0f, -0.0f, inf, -inf, 1e30f, 0.99999994f});
          for (int32_t shift : {0, 30}) {
            const std::vector<float> params =
                shift == 0 ? Cycled(n, {-1.0f, 2.0f, nan, 0.5f, -inf, 1e30f, 1.0f}) : std::vector<float>{2.0f};
            for (bool cubic : {false, true}) {
              Placed<float> out(n, 1, std::vector<float>(n, -7.0f));
              build(table.ref(), out.data(), phases.data(), params.data(), shift, n, cubic);
              ASSERT_TRUE(out.Intact()) << kNames[type - 1] << " " << tierName << " n=" << n;
            }
          }
        }
      });
    }
  }
}

TEST(WideShapeKernels, ParameterAddressingInEveryBuild) {
  const FencedWavetable& table = Table();
  const int32_t n = 1000;
  const std::vector<float> phases = Phases(n, 91);
  const std::vector<float> perSixteen = kerneltest::Random<float>(((n - 1) >> 4) + 1, 92, 0.0f, 1.0f);
  std::vector<float> perSample(n);
  for (int32_t i = 0; i < n; ++i) perSample[i] = perSixteen[i >> 4];
  for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
    kerneltest::ForEachBuild(Kernel(type), [&](ShapeBuild build, const char* tierName) {
      // Shift 0 loads the parameters as vectors, shift 4 gathers each
      // lane's: the same parameters give the same bits.
      std::vector<float> loaded(n), gathered(n);
      build(table.ref(), loaded.data(), phases.data(), perSample.data(), 0, n, false);
      build(table.ref(), gathered.data(), phases.data(), perSixteen.data(), 4, n, false);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(loaded[i], gathered[i])) << kNames[type - 1] << " " << tierName << " i=" << i;
    });
  }
  kerneltest::ForEachBuild(zkernel::ShapeOffset, [&](ShapeBuild build, const char* tierName) {
    // With shift 4 sample 280 takes element 17: at phase 0 the offset type
    // reads exactly the table at its parameter.
    const std::vector<float> zeros(n, 0.0f);
    std::vector<float> out(n), plain(n);
    build(table.ref(), out.data(), zeros.data(), perSixteen.data(), 4, n, false);
    kerneltest::Build(zkernel::WavetableReadLinear, ZCpuTier::SSE)(table.ref(), plain.data(), perSample.data(), n);
    EXPECT_EQ(perSample[280], perSixteen[17]);
    EXPECT_EQ(out[280], plain[280]) << tierName;
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(out[i], plain[i])) << tierName << " i=" << i;
  });
}

TEST(WideShapeKernels, NeutralParametersGiveThePlainRead) {
  // Offset 0 is the plain read bit for bit; skew 0.5 puts the knee at
  // 0.5, the plain read within the refined division's last bits (carried
  // by the slope, about 12 per period).
  const FencedWavetable& table = Table();
  for (int32_t n : {3, 33, 1000}) {
    const std::vector<float> phases = Phases(n, 17);
    std::vector<float> plain(n);
    for (bool cubic : {false, true}) {
      (cubic ? zkernel::WavetableReadCubic : zkernel::WavetableReadLinear)
          .Build(ZCpuTier::SSE)(table.ref(), plain.data(), phases.data(), n);
      const float zero = 0.0f, half = 0.5f;
      kerneltest::ForEachBuild(zkernel::ShapeOffset, [&](ShapeBuild build, const char* tierName) {
        std::vector<float> out(n);
        build(table.ref(), out.data(), phases.data(), &zero, 30, n, cubic);
        for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(out[i], plain[i])) << "offset " << tierName << " i=" << i;
      });
      kerneltest::ForEachBuild(zkernel::ShapeSkew, [&](ShapeBuild build, const char* tierName) {
        std::vector<float> out(n);
        build(table.ref(), out.data(), phases.data(), &half, 30, n, cubic);
        for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], plain[i], 4e-6f) << "skew " << tierName << " i=" << i;
      });
    }
  }
}

TEST(WideShapeKernels, WorkedFiguresInEveryBuild) {
  // The signed power with p = 0.5 has exponent 1: -0.5 stays -0.5 (within
  // the approximation's few units in the lanes, exactly one at a time).
  const FencedWavetable constant(Flush::kEnd, [](int32_t) { return -0.5f; });
  const FencedWavetable triangle(Flush::kEnd, Triangle);
  const float half = 0.5f;
  for (int32_t n : {3, 16, 33}) {
    const std::vector<float> phases = Phases(n, 5);
    kerneltest::ForEachBuild(zkernel::ShapePowerMagnitude, [&](ShapeBuild build, const char* tierName) {
      std::vector<float> out(n);
      build(constant.ref(), out.data(), phases.data(), &half, 30, n, false);
      for (int32_t i = 0; i < n; ++i) {
        if (i >= (n & ~3)) {
          EXPECT_EQ(out[i], -0.5f) << tierName << " i=" << i;
        } else {
          EXPECT_NEAR(out[i], -0.5f, 4 * 0x1p-24f) << tierName << " i=" << i;
        }
      }
    });
  }
  // The reflection at s = 0.3 keeps 0.2 and maps 0.8 to 1 - 0.8: read off
  // the triangle (R = 2 phi below 0.5), 0.4 both, within the rounding of
  // 1 - 0.8.
  const float reflect = 0.3f;
  const std::vector<float> points = {0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f};
  kerneltest::ForEachBuild(zkernel::ShapeReflect, [&](ShapeBuild build, const char* tierName) {
    std::vector<float> out(points.size());
    build(triangle.ref(), out.data(), points.data(), &reflect, 30, static_cast<int32_t>(points.size()), false);
    for (float v : out) EXPECT_NEAR(v, 0.4f, 2e-7f) << tierName;
  });
  // The reverse blend at p = 0 is the forward read exactly, at p = 1 the
  // backward read (A + (B - A): within its rounding).
  const FencedWavetable& table = Table();
  const int32_t n = 40;
  const std::vector<float> phases = Phases(n, 6);
  std::vector<float> forward(n), backward(n), reversed(n);
  for (int32_t i = 0; i < n; ++i) reversed[i] = std::max(1.0f - phases[i], 0.0f);
  kerneltest::Build(zkernel::WavetableReadLinear, ZCpuTier::SSE)(table.ref(), forward.data(), phases.data(), n);
  kerneltest::Build(zkernel::WavetableReadLinear, ZCpuTier::SSE)(table.ref(), backward.data(), reversed.data(), n);
  kerneltest::ForEachBuild(zkernel::ShapeReverseBlend, [&](ShapeBuild build, const char* tierName) {
    const float zero = 0.0f, one = 1.0f;
    std::vector<float> out(n);
    build(table.ref(), out.data(), phases.data(), &zero, 30, n, false);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(out[i], forward[i])) << tierName << " i=" << i;
    build(table.ref(), out.data(), phases.data(), &one, 30, n, false);
    for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], backward[i], 2.4e-7f) << tierName << " i=" << i;
  });
}

// The AVX-512 shaping cores, each with the kernel whose step it is: a phase
// core's shaped phases read off the table, a value core applied to the
// plain read, a crossfade core to the forward read with the mirrored one
// in `phase`, give the kernel's output.
enum class CoreKind { kPhase, kValue, kCrossfade };
using PerSampleCore = void (*)(float*, const float*, const float*, int32_t);
using HeldCore = void (*)(float*, const float*, const float*, int32_t, uint32_t, int32_t*, int32_t);

struct CoreCase {
  const char* name;
  int32_t type;
  CoreKind kind;
  PerSampleCore perSample;
  HeldCore held;
};

const CoreCase kCores[] = {
    {"skew", 1, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseSkewHeld},
    {"bend", 2, CoreKind::kPhase, zkernel::avx512::ShapePhaseBend, zkernel::avx512::ShapePhaseBendHeld},
    {"squeeze", 3, CoreKind::kPhase, zkernel::avx512::ShapePhaseSqueeze, nullptr},
    {"multiply", 4, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseMultiplyHeld},
    {"harmonic sine", 7, CoreKind::kValue, zkernel::avx512::MultiplyByHarmonicSine,
     zkernel::avx512::MultiplyByHarmonicSineHeld},
    {"quadratic", 8, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseQuadraticHeld},
    {"s-curve", 11, CoreKind::kPhase, zkernel::avx512::ShapePhaseSCurve, zkernel::avx512::ShapePhaseSCurveHeld},
    {"offset", 12, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseOffsetHeld},
    {"two ramps", 13, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseTwoRampsHeld},
    {"folded skew", 14, CoreKind::kPhase, nullptr, zkernel::avx512::ShapePhaseFoldedSkewHeld},
    {"curved triangle", 15, CoreKind::kPhase, zkernel::avx512::ShapePhaseCurvedTriangle,
     zkernel::avx512::ShapePhaseCurvedTriangleHeld},
    {"reflect", 16, CoreKind::kPhase, zkernel::avx512::ShapePhaseReflect, nullptr},
    {"crossfade", 17, CoreKind::kCrossfade, zkernel::avx512::CrossfadeInPlace, nullptr},
    {"fold above", 19, CoreKind::kValue, zkernel::avx512::FoldValueAboveThreshold, nullptr},
    {"signed power", 22, CoreKind::kValue, zkernel::avx512::ApplySignedPowerCurve,
     zkernel::avx512::ApplySignedPowerCurveHeld},
    {"crossfade to product", 25, CoreKind::kCrossfade, zkernel::avx512::CrossfadeToProductInPlace, nullptr},
};

// What a core of this kind reads and rewrites: the phases (phase cores
// write over whatever out holds), or out = the forward read and phase the
// phases or the mirrored read.
struct CoreInputs {
  std::vector<float> out;
  std::vector<float> phase;
};

CoreInputs InputsFor(const CoreCase& c, const std::vector<float>& phases) {
  const int32_t n = static_cast<int32_t>(phases.size());
  const auto read = kerneltest::Build(zkernel::WavetableReadLinear, ZCpuTier::SSE);
  CoreInputs in{std::vector<float>(n, -7.0f), phases};
  if (c.kind == CoreKind::kPhase) return in;
  read(Table().ref(), in.out.data(), phases.data(), n);
  if (c.kind == CoreKind::kCrossfade) {
    std::vector<float> mirrored(n);
    for (int32_t i = 0; i < n; ++i) mirrored[i] = std::max(1.0f - phases[i], 0.0f);
    read(Table().ref(), in.phase.data(), mirrored.data(), n);
  }
  return in;
}

// The kernel's output from a core's result over its first `count` elements.
std::vector<float> AsKernelOutput(const CoreCase& c, std::vector<float> out, int32_t count) {
  if (c.kind == CoreKind::kPhase) {
    kerneltest::Build(zkernel::WavetableReadLinear, ZCpuTier::SSE)(Table().ref(), out.data(), out.data(), count);
  }
  out.resize(count);
  return out;
}

TEST(WideShapeKernels, ShapingCoresComputeTheirKernelsStepAndKeepThePositionProtocol) {
  if (!kerneltest::ProgramRuns(ZCpuTier::AVX512)) GTEST_SKIP() << kerneltest::NotRunReason(ZCpuTier::AVX512);
  const int32_t n = 63;  // three groups of 16, one of 8, one of 4, three one at a time
  const std::vector<float> phases = Phases(n, 21);
  const std::vector<float> perSample = kerneltest::Random<float>(n, 22, 0.0f, 1.0f);
  const std::vector<float> perSixteen = kerneltest::Random<float>(4, 23, 0.0f, 1.0f);
  for (const CoreCase& c : kCores) {
    const ShapeBuild kernel = kerneltest::Build(Kernel(c.type), ZCpuTier::AVX512);
    if (c.perSample != nullptr) {
      // The per-sample form does the whole block: the kernel at shift 0.
      std::vector<float> expected(n);
      kernel(Table().ref(), expected.data(), phases.data(), perSample.data(), 0, n, false);
      CoreInputs in = InputsFor(c, phases);
      c.perSample(in.out.data(), in.phase.data(), perSample.data(), n);
      const std::vector<float> got = AsKernelOutput(c, in.out, n);
      for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(got[i], expected[i])) << c.name << " i=" << i;
      // Count 1 computes element 0 alone; count 0 nothing.
      CoreInputs one = InputsFor(c, phases);
      const std::vector<float> before = one.out;
      c.perSample(one.out.data(), one.phase.data(), perSample.data(), 0);
      EXPECT_EQ(one.out, before) << c.name;
      c.perSample(one.out.data(), one.phase.data(), perSample.data(), 1);
      EXPECT_TRUE(std::equal(one.out.begin() + 1, one.out.end(), before.begin() + 1)) << c.name;
      EXPECT_TRUE(SameBits(AsKernelOutput(c, one.out, 1)[0], expected[0])) << c.name;
    }
    if (c.held == nullptr) continue;
    // From position 0 at shift 4 the core stops at 60, where the kernel's
    // rest of three begins, and gives the kernel's first 60 values.
    std::vector<float> expected(n);
    kernel(Table().ref(), expected.data(), phases.data(), perSixteen.data(), 4, n, false);
    CoreInputs whole = InputsFor(c, phases);
    int32_t position = 0;
    c.held(whole.out.data(), whole.phase.data(), perSixteen.data(), 0, 4, &position, n);
    ASSERT_EQ(position, 60) << c.name;
    const std::vector<float> got = AsKernelOutput(c, whole.out, 60);
    for (int32_t i = 0; i < 60; ++i) ASSERT_TRUE(SameBits(got[i], expected[i])) << c.name << " i=" << i;
    // The last three, as one group of 4 from 59.
    CoreInputs tail = InputsFor(c, phases);
    int32_t from59 = 59;
    c.held(tail.out.data(), tail.phase.data(), perSixteen.data(), 0, 4, &from59, n);
    ASSERT_EQ(from59, n) << c.name;
    std::vector<float> reference = whole.out;
    std::copy(tail.out.begin() + 60, tail.out.end(), reference.begin() + 60);
    // Preset positions: the core starts there, leaves fewer than 4 before
    // the end, stores where it stopped and touches nothing outside. A
    // start off the 16-lane grid puts elements in other group widths, so
    // the dividing cores may differ there in the last bits.
    const bool divides = Divides(c.type);
    for (int32_t start : {0, 5, 16, 61, 63}) {
      CoreInputs in = InputsFor(c, phases);
      const std::vector<float> before = in.out;
      int32_t at = start;
      c.held(in.out.data(), in.phase.data(), perSixteen.data(), 0, 4, &at, n);
      ASSERT_GE(at, start) << c.name;
      ASSERT_LE(at, n) << c.name;
      EXPECT_LT(n - at, 4) << c.name << " from " << start;
      if (n - start < 4) {
        EXPECT_EQ(at, start) << c.name;
      }
      for (int32_t i = 0; i < n; ++i) {
        if (i < start || i >= at) {
          ASSERT_TRUE(SameBits(in.out[i], before[i])) << c.name << " from " << start << " wrote " << i;
        } else if (divides) {
          ASSERT_NEAR(in.out[i], reference[i], 6 * 0x1p-24f) << c.name << " from " << start << " i=" << i;
        } else {
          ASSERT_TRUE(SameBits(in.out[i], reference[i])) << c.name << " from " << start << " i=" << i;
        }
      }
    }
    // first offsets the parameter timeline: element i reads (first + i) >> 4.
    CoreInputs offset = InputsFor(c, phases);
    CoreInputs shifted = InputsFor(c, phases);
    std::vector<float> later(perSixteen.begin() + 1, perSixteen.end());
    int32_t a = 0, b = 0;
    c.held(offset.out.data(), offset.phase.data(), perSixteen.data(), 16, 4, &a, 32);
    c.held(shifted.out.data(), shifted.phase.data(), later.data(), 0, 4, &b, 32);
    EXPECT_EQ(a, b) << c.name;
    for (int32_t i = 0; i < a; ++i) ASSERT_TRUE(SameBits(offset.out[i], shifted.out[i])) << c.name << " i=" << i;
  }
}

}  // namespace

}  // namespace wide_shape_kernels_test
