// The lane approximations of the wide kernel builds (ApproxSin, ApproxCos,
// ApproxExp, ApproxLog, ApproxPow, ApproxTanh, ApproxAtan) against the double-precision C library
// over the ranges the kernels pass, at every lane width of each build the
// processor runs, and their special values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace lane_approximations_avx2_probe {
void Run(int32_t which, int32_t width, const float* a, const float* b, float* out, int32_t n);
}
namespace lane_approximations_avx512_probe {
void Run(int32_t which, int32_t width, const float* a, const float* b, float* out, int32_t n);
}

namespace lane_approximations_test {
namespace {

enum Function : int32_t { kSin, kCos, kExp, kLog, kPow, kTanh, kAtan };

using Runner = void (*)(int32_t, int32_t, const float*, const float*, float*, int32_t);

struct Width {
  const char* name;
  ZCpuTier tier;
  Runner run;
  int32_t lanes;
};

constexpr Width kWidths[] = {
    {"AVX2 8 lanes", ZCpuTier::AVX2, &lane_approximations_avx2_probe::Run, 8},
    {"AVX2 4 lanes", ZCpuTier::AVX2, &lane_approximations_avx2_probe::Run, 4},
    {"AVX-512 16 lanes", ZCpuTier::AVX512, &lane_approximations_avx512_probe::Run, 16},
    {"AVX-512 8 lanes", ZCpuTier::AVX512, &lane_approximations_avx512_probe::Run, 8},
    {"AVX-512 4 lanes", ZCpuTier::AVX512, &lane_approximations_avx512_probe::Run, 4},
};

double Exact(Function f, float a, float b) {
  const double x = a;
  switch (f) {
    case kSin: return std::sin(x);
    case kCos: return std::cos(x);
    case kExp: return std::exp(x);
    case kLog: return std::log(x);
    case kPow: return std::pow(x, static_cast<double>(b));
    case kTanh: return std::tanh(x);
    case kAtan: return std::atan(x);
  }
  return 0.0;
}

// The spacing of floats at the exact value (the smallest subnormal's below
// the normal range).
double UlpAt(double exact) {
  const float f = static_cast<float>(std::fabs(exact));
  if (f < std::numeric_limits<float>::min()) return std::ldexp(1.0, -149);
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()) - f);
}

float Bits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

struct Range {
  const char* name;
  Function function;
  // Arguments: uniform in [lo, hi], or for the logarithm random bit
  // patterns of positive normal floats; b uniform in [blo, bhi] for pow.
  float lo, hi, blo, bhi;
  bool allNormals;
  // The bound held, in ulps of the exact result: ulps + perLog * |b ln a|
  // (pow loses accuracy with its exponent, as any e^(k ln v) does).
  double ulps, perLog;
  // Results smaller than this count in its ulps.
  double floor;
  // Arguments: random bit patterns of every finite float, both signs.
  bool allFinite = false;
};

constexpr Range kRanges[] = {
    {"sin |x| < 110", kSin, -110.0f, 110.0f, 0, 0, false, 1.6, 0.0, 1.0 / 64},
    {"cos |x| < 110", kCos, -110.0f, 110.0f, 0, 0, false, 1.6, 0.0, 1.0 / 64},
    {"exp -87..87", kExp, -87.0f, 87.0f, 0, 0, false, 1.1, 0.0, 0.0},
    {"log normal floats", kLog, 0, 0, 0, 0, true, 1.15, 0.0, 0.0},
    {"pow v 0..1, k 1/8..8", kPow, 0.0f, 1.0f, 0.125f, 8.0f, false, 3.0, 2.0, 0.0},
    {"tanh |x| <= 4", kTanh, -4.0f, 4.0f, 0, 0, false, 2.0, 0.0, 0.0},
    {"tanh |x| <= 100", kTanh, -100.0f, 100.0f, 0, 0, false, 2.0, 0.0, 0.0},
    {"atan |x| <= 8", kAtan, -8.0f, 8.0f, 0, 0, false, 3.1, 0.0, 0.0},
    {"atan finite floats", kAtan, 0, 0, 0, 0, false, 3.1, 0.0, 0.0, true},
};

TEST(LaneApproximations, MeasuredBoundsHoldOverRandomArgumentsAtEveryWidth) {
  constexpr int32_t kCount = 1000000;
  constexpr double kSmallestNormal = std::numeric_limits<float>::min();
  for (const Range& range : kRanges) {
    bool any = false;
    for (const Width& width : kWidths) any = any || kerneltest::ProgramRuns(width.tier);
    if (!any) GTEST_SKIP() << "no wide build runs here";
    // A 64-bit linear congruential generator: fast enough for 10^6
    // arguments in the unoptimised test build, and reproducible.
    uint64_t state = 20261218u + static_cast<uint64_t>(range.function);
    const auto next = [&state] {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<uint32_t>(state >> 32);
    };
    const auto uniform = [&next](float lo, float hi) {
      return lo + (hi - lo) * static_cast<float>(static_cast<double>(next()) * 0x1p-32);
    };
    std::vector<float> a(kCount), b(kCount, 0.0f);
    std::vector<double> exact(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      a[i] = range.allNormals ? Bits(0x00800000u + next() % (0x7f7fffffu - 0x00800000u)) : uniform(range.lo, range.hi);
      if (range.allFinite) {
        const uint32_t sign = next() & 0x80000000u;
        a[i] = Bits(sign | (next() % 0x7f800000u));
      }
      if (range.function == kPow) b[i] = uniform(range.blo, range.bhi);
      exact[i] = Exact(range.function, a[i], b[i]);
    }
    std::vector<float> out(kCount), firstWidth;
    ZCpuTier firstTier = ZCpuTier::SSE;
    for (const Width& width : kWidths) {
      if (!kerneltest::ProgramRuns(width.tier)) continue;
      width.run(range.function, width.lanes, a.data(), b.data(), out.data(), kCount);
      // Every width computes the same operations: the same bits (tanh and
      // atan within each build, whose reciprocal estimates differ).
      const bool perBuild = range.function == kTanh || range.function == kAtan;
      if (perBuild && width.tier != firstTier) firstWidth.clear();
      firstTier = width.tier;
      if (!firstWidth.empty()) {
        EXPECT_EQ(0, std::memcmp(firstWidth.data(), out.data(), sizeof(float) * kCount))
            << range.name << ", " << width.name;
        continue;
      }
      firstWidth = out;
      double worst = 0.0, worstExcess = 0.0;
      int32_t at = 0;
      for (int32_t i = 0; i < kCount; ++i) {
        // A power whose exact value lies below the normal range only has to
        // stay within the smallest normal float of it (e^x flushes there).
        const double difference = std::fabs(static_cast<double>(out[i]) - exact[i]);
        if (std::fabs(exact[i]) < kSmallestNormal) {
          EXPECT_LE(difference, kSmallestNormal) << range.name << " at " << a[i] << ", " << b[i];
          continue;
        }
        // Near the zeros of the sine and cosine the reduction's absolute
        // error dominates: results below 1/64 count in the ulps of 1/64.
        const double error = difference / UlpAt(std::max(std::fabs(exact[i]), range.floor));
        const double exponent = range.perLog > 0.0 ? std::fabs(b[i] * std::log(static_cast<double>(a[i]))) : 0.0;
        const double allowed = range.ulps + range.perLog * exponent;
        if (error > worst) {
          worst = error;
          at = i;
        }
        if (error - allowed > worstExcess) worstExcess = error - allowed;
      }
      std::printf("%-22s %-16s largest error %.3f ulp (at %.9g, %.9g)\n", range.name, width.name, worst,
                  static_cast<double>(a[at]), static_cast<double>(b[at]));
      EXPECT_LE(worstExcess, 0.0) << range.name << ", " << width.name;
    }
  }
}

// Expected results bit for bit, or kAnyNaN for any NaN.
constexpr uint32_t kAnyNaN = 0xffffffffu;
constexpr uint32_t kPayloadNaN = 0x7fc12345u;
constexpr uint32_t kPlusInf = 0x7f800000u, kMinusInf = 0xff800000u, kMinusZero = 0x80000000u;
constexpr uint32_t kOne = 0x3f800000u;

struct Special {
  Function function;
  uint32_t a;  // argument bits
  float b;
  uint32_t expected;
};

uint32_t BitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

const Special kSpecials[] = {
    // Zero keeps its sign in the sine; beyond the 32-bit octant (about
    // 1.69e9) finite lanes give +-0 and 1; NaN and infinities NaN.
    {kSin, 0x00000000u, 0, 0x00000000u},
    {kSin, kMinusZero, 0, kMinusZero},
    {kCos, 0x00000000u, 0, kOne},
    {kSin, BitsOf(2e9f), 0, 0x00000000u},
    {kSin, BitsOf(-3e38f), 0, kMinusZero},
    {kCos, BitsOf(2e9f), 0, kOne},
    {kCos, BitsOf(-1e30f), 0, kOne},
    {kSin, kPayloadNaN, 0, kAnyNaN},
    {kCos, kPayloadNaN, 0, kAnyNaN},
    {kSin, kPlusInf, 0, kAnyNaN},
    {kCos, kMinusInf, 0, kAnyNaN},
    // e^x: the same NaN; 0 at and below -87.3 and at -inf; +inf at and
    // above 87.3; e^0 = 1.
    {kExp, kPayloadNaN, 0, kPayloadNaN},
    {kExp, BitsOf(-87.3f), 0, 0x00000000u},
    {kExp, BitsOf(-88.0f), 0, 0x00000000u},
    {kExp, kMinusInf, 0, 0x00000000u},
    {kExp, BitsOf(87.3f), 0, kPlusInf},
    {kExp, BitsOf(88.0f), 0, kPlusInf},
    {kExp, kPlusInf, 0, kPlusInf},
    {kExp, 0x00000000u, 0, kOne},
    // ln: -inf for zeros and subnormals, +inf, the same NaN, a NaN for
    // negatives and -inf; ln 1 = 0.
    {kLog, 0x00000000u, 0, kMinusInf},
    {kLog, kMinusZero, 0, kMinusInf},
    {kLog, 0x00000001u, 0, kMinusInf},
    {kLog, 0x007fffffu, 0, kMinusInf},
    {kLog, kPlusInf, 0, kPlusInf},
    {kLog, kPayloadNaN, 0, kPayloadNaN},
    {kLog, BitsOf(-1.0f), 0, kAnyNaN},
    {kLog, kMinusInf, 0, kAnyNaN},
    {kLog, kOne, 0, 0x00000000u},
    // pow(0, k > 0) = 0, pow(1, k) = 1.
    {kPow, 0x00000000u, 2.0f, 0x00000000u},
    {kPow, 0x00000000u, 0.125f, 0x00000000u},
    {kPow, kOne, 54.6f, kOne},
    // tanh and atan keep a zero's sign; tanh(+-inf) = +-1 and 1 from
    // 44.5 on; atan(+-inf) = +-pi/2 in float (atanf's); NaN gives NaN.
    {kTanh, 0x00000000u, 0, 0x00000000u},
    {kTanh, kMinusZero, 0, kMinusZero},
    {kTanh, kPlusInf, 0, kOne},
    {kTanh, kMinusInf, 0, 0xbf800000u},
    {kTanh, BitsOf(44.5f), 0, kOne},
    {kTanh, kPayloadNaN, 0, kAnyNaN},
    {kAtan, 0x00000000u, 0, 0x00000000u},
    {kAtan, kMinusZero, 0, kMinusZero},
    {kAtan, kPlusInf, 0, 0x3fc90fdbu},
    {kAtan, kMinusInf, 0, 0xbfc90fdbu},
    {kAtan, kPayloadNaN, 0, kAnyNaN},
};

TEST(LaneApproximations, SpecialValuesAreExactInEveryLane) {
  for (const Width& width : kWidths) {
    if (!kerneltest::ProgramRuns(width.tier)) continue;
    for (const Special& special : kSpecials) {
      // The special value in one lane among ordinary arguments, at every
      // lane position, so the repairs' lane selection is seen too.
      for (int32_t lane = 0; lane < width.lanes; ++lane) {
        float a[16], b[16], out[16];
        for (int32_t i = 0; i < 16; ++i) {
          a[i] = 0.5f;
          b[i] = 1.5f;
        }
        std::memcpy(&a[lane], &special.a, sizeof(float));
        b[lane] = special.b;
        width.run(special.function, width.lanes, a, b, out, width.lanes);
        const uint32_t got = BitsOf(out[lane]);
        if (special.expected == kAnyNaN) {
          EXPECT_TRUE(std::isnan(out[lane])) << width.name << " function " << special.function << " of 0x"
                                             << std::hex << special.a << " gave 0x" << got;
        } else {
          EXPECT_EQ(special.expected, got) << width.name << " function " << special.function << " of 0x"
                                           << std::hex << special.a << " lane " << lane;
        }
        // The other lanes keep their ordinary results.
        const double other = Exact(special.function, 0.5f, 1.5f);
        for (int32_t i = 0; i < width.lanes; ++i) {
          if (i != lane) {
            EXPECT_NEAR(other, out[i], 4e-7) << width.name << " lane " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lane_approximations_test
