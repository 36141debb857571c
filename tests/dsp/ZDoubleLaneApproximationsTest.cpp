// The double-precision lane approximations of the wide kernel builds
// (ApproxSinDouble, ApproxExpDouble, ApproxLogDouble, ApproxPowDouble)
// against the long double C library over the ranges the curve kernels
// pass, at every lane width of each build the processor runs, and their
// special values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace double_lane_approximations_avx2_probe {
void Run(int32_t which, int32_t width, const double* a, const double* b, double* out, int32_t n);
}
namespace double_lane_approximations_avx512_probe {
void Run(int32_t which, int32_t width, const double* a, const double* b, double* out, int32_t n);
}

namespace double_lane_approximations_test {
namespace {

enum Function : int32_t { kSin, kExp, kLog, kPow };

using Runner = void (*)(int32_t, int32_t, const double*, const double*, double*, int32_t);

struct Width {
  const char* name;
  ZCpuTier tier;
  Runner run;
  int32_t lanes;
};

constexpr Width kWidths[] = {
    {"AVX2 4 lanes", ZCpuTier::AVX2, &double_lane_approximations_avx2_probe::Run, 4},
    {"AVX2 2 lanes", ZCpuTier::AVX2, &double_lane_approximations_avx2_probe::Run, 2},
    {"AVX-512 8 lanes", ZCpuTier::AVX512, &double_lane_approximations_avx512_probe::Run, 8},
    {"AVX-512 4 lanes", ZCpuTier::AVX512, &double_lane_approximations_avx512_probe::Run, 4},
    {"AVX-512 2 lanes", ZCpuTier::AVX512, &double_lane_approximations_avx512_probe::Run, 2},
};

long double Exact(Function f, double a, double b) {
  const long double x = a;
  switch (f) {
    case kSin: return sinl(x);
    case kExp: return expl(x);
    case kLog: return logl(x);
    // e^(b ln x) in long double: its 64-bit mantissa carries the exponent's
    // rounding (at most 2^-64 |b ln x|) far below a double ulp, and it is a
    // fraction of the time of powl.
    case kPow: return x == 0.0L ? 0.0L : expl(static_cast<long double>(b) * logl(x));
  }
  return 0.0L;
}

double FromBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

uint64_t BitsOf(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// The spacing of doubles at |exact| rounded to double (finite). The C
// fabsl, which the compiler expands in place even in the unoptimised
// test build.
double UlpAt(long double exact) {
  const double d = static_cast<double>(fabsl(exact));
  return FromBits(BitsOf(d) + 1) - d;
}

// e^t for t at or below -708.39 is 0: results smaller than this only have
// to stay within it.
constexpr double kExpFlush = 3.1e-308;

struct Range {
  const char* name;
  Function function;
  // Arguments: uniform in [lo, hi], or for the logarithm random bit
  // patterns of positive normal doubles; b uniform in [blo, bhi] for pow.
  double lo, hi, blo, bhi;
  bool allNormals;
  // The bound held, in ulps of the exact result: ulps + perLog * |b ln a|
  // (pow loses accuracy with its exponent, as any e^(k ln v) does).
  double ulps, perLog;
};

constexpr Range kRanges[] = {
    {"sin |t| < 400", kSin, -400.0, 400.0, 0, 0, false, 1.6, 0.0},
    {"exp -708..708", kExp, -708.0, 708.0, 0, 0, false, 0.95, 0.0},
    {"log normal doubles", kLog, 0, 0, 0, 0, true, 1.25, 0.0},
    {"pow v 0..1, k 1/20..20", kPow, 0.0, 1.0, 0.05, 20.0, false, 3.0, 2.5},
};

TEST(DoubleLaneApproximations, MeasuredBoundsHoldOverRandomArgumentsAtEveryWidth) {
  constexpr int32_t kCount = 1000000;
  bool any = false;
  for (const Width& width : kWidths) any = any || kerneltest::ProgramRuns(width.tier);
  if (!any) GTEST_SKIP() << "no wide build runs here";
  for (const Range& range : kRanges) {
    // A 64-bit linear congruential generator: fast and reproducible.
    uint64_t state = 20261218u + static_cast<uint64_t>(range.function) * 7919u + static_cast<uint64_t>(range.hi);
    const auto next = [&state] {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return state;
    };
    const auto uniform = [&next](double lo, double hi) {
      return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1p-53);
    };
    std::vector<double> a(kCount), b(kCount, 0.0);
    std::vector<long double> exact(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      constexpr uint64_t kNormals = 0x7fefffffffffffffull - 0x0010000000000000ull;
      a[i] = range.allNormals ? FromBits(0x0010000000000000ull + (next() >> 1) % kNormals) : uniform(range.lo, range.hi);
      if (range.function == kPow) b[i] = uniform(range.blo, range.bhi);
      exact[i] = Exact(range.function, a[i], b[i]);
    }
    std::vector<double> out(kCount), firstWidth;
    for (const Width& width : kWidths) {
      if (!kerneltest::ProgramRuns(width.tier)) continue;
      width.run(range.function, width.lanes, a.data(), b.data(), out.data(), kCount);
      // Every width computes the same operations: the same bits.
      if (!firstWidth.empty()) {
        EXPECT_EQ(0, std::memcmp(firstWidth.data(), out.data(), sizeof(double) * kCount))
            << range.name << ", " << width.name;
        continue;
      }
      firstWidth = out;
      double worst = 0.0, worstExcess = 0.0;
      int32_t at = 0;
      // Raw pointers: the unoptimised test build calls every operator[].
      const double *got = out.data(), *x = a.data(), *k = b.data();
      const long double* want = exact.data();
      for (int32_t i = 0; i < kCount; ++i) {
        const long double difference = fabsl(static_cast<long double>(got[i]) - want[i]);
        if (fabsl(want[i]) < kExpFlush) {
          EXPECT_LE(difference, kExpFlush) << range.name << " at " << x[i] << ", " << k[i];
          continue;
        }
        const double error = static_cast<double>(difference / UlpAt(want[i]));
        const double exponent = range.perLog > 0.0 ? fabs(k[i] * log(x[i])) : 0.0;
        const double allowed = range.ulps + range.perLog * exponent;
        if (error > worst) {
          worst = error;
          at = i;
        }
        if (error - allowed > worstExcess) worstExcess = error - allowed;
      }
      std::printf("%-24s largest error %.3f ulp (at %.17g, %.17g)\n", range.name, worst, a[at], b[at]);
      EXPECT_LE(worstExcess, 0.0) << range.name << ", " << width.name;
    }
  }
}

// Expected results bit for bit, or kAnyNaN for any NaN.
constexpr uint64_t kAnyNaN = 0xffffffffffffffffull;
constexpr uint64_t kPayloadNaN = 0x7ff8000000012345ull;
constexpr uint64_t kLogNaN = 0x7ff8000000000101ull;
constexpr uint64_t kPlusInf = 0x7ff0000000000000ull, kMinusInf = 0xfff0000000000000ull;
constexpr uint64_t kMinusZero = 0x8000000000000000ull, kOne = 0x3ff0000000000000ull;

struct Special {
  Function function;
  uint64_t a;  // argument bits
  double b;
  uint64_t expected;
};

const Special kSpecials[] = {
    // The sine keeps the sign of zero; -pi/2 gives -1; beyond the 32-bit
    // octant finite lanes give +-0; NaN and infinities NaN.
    {kSin, 0, 0, 0},
    {kSin, kMinusZero, 0, kMinusZero},
    {kSin, BitsOf(-1.5707963267948966), 0, BitsOf(-1.0)},
    {kSin, BitsOf(1.5707963267948966), 0, kOne},
    {kSin, BitsOf(3e9), 0, 0},
    {kSin, BitsOf(-3e9), 0, kMinusZero},
    {kSin, BitsOf(1e300), 0, 0},
    {kSin, kPayloadNaN, 0, kAnyNaN},
    {kSin, kPlusInf, 0, kAnyNaN},
    {kSin, kMinusInf, 0, kAnyNaN},
    // e^t: the same NaN; 0 at and below -708.39 and at -inf; +inf at and
    // above 708.39; e^0 = 1.
    {kExp, kPayloadNaN, 0, kPayloadNaN},
    {kExp, BitsOf(-708.39), 0, 0},
    {kExp, BitsOf(-708.5), 0, 0},
    {kExp, kMinusInf, 0, 0},
    {kExp, BitsOf(708.39), 0, kPlusInf},
    {kExp, BitsOf(708.5), 0, kPlusInf},
    {kExp, kPlusInf, 0, kPlusInf},
    {kExp, 0, 0, kOne},
    // ln: -inf for zeros and subnormals of either sign, +inf, the same NaN,
    // the stated NaN for negative normals and -inf; ln 1 = 0.
    {kLog, 0, 0, kMinusInf},
    {kLog, kMinusZero, 0, kMinusInf},
    {kLog, 1, 0, kMinusInf},
    {kLog, 0x000fffffffffffffull, 0, kMinusInf},
    {kLog, 0x8000000000000001ull, 0, kMinusInf},
    {kLog, kPlusInf, 0, kPlusInf},
    {kLog, kPayloadNaN, 0, kPayloadNaN},
    {kLog, BitsOf(-1.0), 0, kLogNaN},
    {kLog, BitsOf(-2.2250738585072014e-308), 0, kLogNaN},
    {kLog, kMinusInf, 0, kLogNaN},
    {kLog, kOne, 0, 0},
    // pow(0, k > 0) = 0, pow(1, k) = 1, pow(+inf, k > 0) = +inf; a NaN base
    // gives that NaN, a negative one the logarithm's NaN, even for an
    // integer k (the curve kernels take such bases to the C library).
    {kPow, 0, 2.5, 0},
    {kPow, 0, 0.05, 0},
    {kPow, kOne, 7.0, kOne},
    {kPow, kOne, 20.0, kOne},
    {kPow, kPlusInf, 0.5, kPlusInf},
    {kPow, kPayloadNaN, 2.0, kPayloadNaN},
    {kPow, BitsOf(-0.5), 2.0, kLogNaN},
};

TEST(DoubleLaneApproximations, SpecialValuesAreExactInEveryLane) {
  for (const Width& width : kWidths) {
    if (!kerneltest::ProgramRuns(width.tier)) continue;
    for (const Special& special : kSpecials) {
      // The special value in one lane among ordinary arguments, at every
      // lane position, so the repairs' lane selection is seen too.
      for (int32_t lane = 0; lane < width.lanes; ++lane) {
        double a[8], b[8], out[8];
        std::fill(a, a + 8, 0.5);
        std::fill(b, b + 8, 1.5);
        a[lane] = FromBits(special.a);
        b[lane] = special.b;
        width.run(special.function, width.lanes, a, b, out, width.lanes);
        const uint64_t got = BitsOf(out[lane]);
        if (special.expected == kAnyNaN) {
          EXPECT_TRUE(std::isnan(out[lane])) << width.name << " function " << special.function << " of 0x"
                                             << std::hex << special.a << " gave 0x" << got;
        } else {
          EXPECT_EQ(special.expected, got) << width.name << " function " << special.function << " of 0x"
                                           << std::hex << special.a << " lane " << lane;
        }
        // The other lanes keep their ordinary results.
        const double other = static_cast<double>(Exact(special.function, 0.5, 1.5));
        for (int32_t i = 0; i < width.lanes; ++i) {
          if (i != lane) {
            EXPECT_NEAR(other, out[i], 4 * UlpAt(other)) << width.name << " lane " << i;
          }
        }
      }
    }
  }
}

TEST(DoubleLaneApproximations, StatedNearValues) {
  for (const Width& width : kWidths) {
    if (!kerneltest::ProgramRuns(width.tier)) continue;
    double a[8], b[8], out[8];
    // pow(0.25, 0.5) = 0.5 within one ulp; e^708 finite, near the library's.
    std::fill(a, a + 8, 0.25);
    std::fill(b, b + 8, 0.5);
    width.run(kPow, width.lanes, a, b, out, width.lanes);
    EXPECT_NEAR(out[0], 0.5, UlpAt(0.5)) << width.name;
    std::fill(a, a + 8, 708.0);
    width.run(kExp, width.lanes, a, b, out, width.lanes);
    EXPECT_TRUE(std::isfinite(out[0])) << width.name;
    EXPECT_NEAR(out[0], static_cast<double>(expl(708.0L)), 4 * UlpAt(expl(708.0L))) << width.name;
  }
}

}  // namespace
}  // namespace double_lane_approximations_test
