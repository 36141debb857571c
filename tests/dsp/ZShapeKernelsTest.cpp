/*
 * Compares the shape kernels, which read a cyclic wavetable at a phase or level bent by a
 * parameter, with scalar formulas written out here. Table supplies the waveform, Read interpolates
 * it in linear or cubic form, and Reference combines Read with the phase and window helpers to
 * give the expected sample for a type number. Kernel turns the same type number into the kernel
 * under test, so the switch in Reference, the names in kNames and the kernel table must keep one
 * order. The tests then run random blocks, edge parameters, NaN samples, large shifts, long blocks
 * and on-grid phases. Results are compared to the bit where the arithmetic allows it and within
 * kTolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace shape_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;

// Has to be a power of two, because indices wrap with the mask kSize - 1, and has to equal the
// 8192 that Read scales the phase by.
constexpr int32_t kSize = kWavetableLength;
constexpr double kPi = 3.141592653589793;

// A cyclic table with its guard samples.
class Table {
 public:
  // Sample k is stored in cell k + 1. Cell 0 repeats the last sample and the two cells past the
  // end repeat samples 0 and 1, so a cubic read at k = 8191, which needs k - 1 to k + 2, stays
  // inside the storage without wrapping. The guards are copied after the loop because they take
  // their values from cells it fills.
  explicit Table(const std::function<float(int32_t)>& sample) : cells_(kSize + 3) {
    for (int32_t k = 0; k < kSize; ++k) cells_[k + 1] = sample(k);
    cells_[0] = cells_[kSize];
    cells_[kSize + 1] = cells_[1];
    cells_[kSize + 2] = cells_[2];
    // Points at sample 0 rather than at the front guard, so samples[-1] is a valid read.
    ref_.samples = cells_.data() + 1;
  }
  // Wraps with the mask, which also works for negative k: -1 & 8191 is 8191, the last sample. The
  // guard cells are not consulted, so the reference does not depend on them being right.
  float at(int32_t k) const { return cells_[(k & (kSize - 1)) + 1]; }
  const WavetableRef* ref() const { return &ref_; }

 private:
  std::vector<float> cells_;
  // Holds an address inside cells_, so cells_ must not be resized after construction, and a table
  // is handed on by reference rather than copied.
  WavetableRef ref_;
};

// A smooth waveform, so that the last-bit differences of a shaped phase
// (a refined reciprocal against an exact division) stay last-bit
// differences in the samples: about 12 units of slope per period.
const Table& SmoothTable() {
  // Built on the first call and shared by the tests that follow; nothing changes it afterwards.
  static const Table table([](int32_t k) {
    const double w = 6.283185307179586 * k / kSize;
    return static_cast<float>(std::sin(w) + 0.3 * std::sin(3.0 * w + 1.0));
  });
  return table;
}

// The reads, from their formulas: x = phase * 8192, k = floor(x),
// f = x - k, neighbours modulo 8192.
float Read(const Table& t, float phase, bool cubic) {
  // Scaling in double keeps the product exact, so the fraction carries no rounding of its own. A
  // phase of 4096.5 / 8192 gives k = 4096 and f = 0.5.
  const double x = static_cast<double>(phase) * 8192.0;
  const double kd = std::floor(x);
  // Shaped phases can run past one period, so the index is wrapped here while f comes from the
  // unwrapped floor: phase 2.0 gives x = 16384, k = 0 and f = 0.
  const int32_t k = static_cast<int32_t>(static_cast<int64_t>(kd) & (kSize - 1));
  const float f = static_cast<float>(x - kd);
  // The order of operations matters: EdgeCases compares linear reads with zero tolerance, and an
  // equivalent form such as a * (1 - f) + b * f could round differently.
  if (!cubic) return t.at(k) + (t.at(k + 1) - t.at(k)) * f;
  // Catmull-Rom cubic through four neighbours: f = 0 gives y0 exactly, and the coefficients sum to
  // y1 at f = 1, so adjacent segments join.
  const float ym1 = t.at(k - 1), y0 = t.at(k), y1 = t.at(k + 1), y2 = t.at(k + 2);
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
  return ((c3 * f + c2) * f + c1) * f + y0;
}

float EdgeWindow(float x) {
  if (x < 0.25f) return static_cast<float>(0.5 - 0.5 * std::cos(4.0 * kPi * x));
  if (x > 0.75f) return static_cast<float>(0.5 - 0.5 * std::cos(4.0 * kPi * x - 2.0 * kPi));
  return 1.0f;
}

// One raised cosine over the whole period: 0 at both ends and 1 at x = 0.5.
float HannWindow(float x) { return static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * x)); }

// The exponent is 8 at p = 0 and p = 1 and falls to 1 at p = 0.5, where both branches give back a.
// For a = 0.5, p = 0 gives 1 - 0.5^8 = 0.996 and p = 1 gives 0.5^8 = 0.0039. The cap applies to
// the second branch alone.
float CurvePhase(float a, float p, bool capped) {
  if (p < 0.5f) return std::max(1.0f - std::pow(1.0f - a, std::exp2(3.0f - 6.0f * p)), 0.0f);
  const float phi = std::pow(a, std::exp2(6.0f * p - 3.0f));
  return capped ? std::min(phi, 1.0f) : phi;
}

// Two straight segments that meet at phase 0.5 when a = m. Since m stays within 0.01 to 0.99 for p
// in [0, 1], neither divisor reaches zero; the second one, 0.99 - 0.98p, is 1 - m. At p = 0.5, m
// is 0.5 and the phase is unchanged.
float SkewPhase(float a, float p) {
  const float m = 0.98f * p + 0.01f;
  return a <= m ? 0.5f * a / m : 0.5f + 0.5f * (a - m) / (0.99f - 0.98f * p);
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// One sample of shape type `type`, written from the shape table.
float Reference(int32_t type, float x, float p, const Table& t, bool cubic) {
  auto R = [&](float phi) { return Read(t, phi, cubic); };
  // The unshaped read, used by the types that alter the level or mix a second read with it.
  const float y = R(x);
  switch (type) {
    case 1:
      return R(SkewPhase(x, p));
    case 2:
      return R(CurvePhase(x, p, false));
    case 3: {
      // The period is squeezed into the first w of the phase, with w from 0.01 to 1; past w the
      // phase stays at 0 and sample 0 is held.
      const float w = 0.99f * p + 0.01f;
      return R(x <= w ? x / w : 0.0f);
    }
    case 4:
      return R(x * (15.0f * p + 1.0f));
    case 5:
      return R(x * (15.0f * p + 1.0f)) * EdgeWindow(x);
    case 6:
      return R(x * (15.0f * p + 1.0f)) * HannWindow(x);
    case 7:
      return y * std::sin(6.2831855f * x * (1.0f + 15.0f * p));
    case 8:
      // The phase grows quadratically, so its rate rises from 1 to 1 + 30p across the period. At p
      // = 1 and x = 1 the phase is 16.
      return R(x + 15.0f * p * (x * x));
    case 9:
      return R(x + 15.0f * p * (x * x)) * EdgeWindow(x);
    case 10:
      return R(x + 15.0f * p * (x * x)) * HannWindow(x);
    case 11: {
      // The exponent runs from e^-4 to e^4 and is 1 at p = 0.5, where both halves reduce to x.
      const float k = std::exp(8.0f * p - 4.0f);
      return R(x <= 0.5f ? 0.5f * std::pow(2.0f * x, k) : std::min(1.0f - 0.5f * std::pow(2.0f - 2.0f * x, k), 1.0f));
    }
    case 12:
      return R(x + p);
    case 13: {
      const float m = 0.98f * p + 0.01f;
      // Two full cycles of unequal width: x / m covers 0 to 1 before m, and the second expression
      // starts again at 0 for x = m and ends at 1 for x = 1.
      return R(x < m ? x / m : (x - 1.0f) / (1.0f - m) + 1.0f);
    }
    case 14:
      return R(SkewPhase(std::fabs(2.0f * x - 1.0f), p));
    case 15:
      return R(CurvePhase(std::fabs(2.0f * x - 1.0f), p, true));
    case 16:
      return R(x < p ? x : std::max(1.0f - x, 0.0f));
    case 17:
      // At p = 0 the added term is zero and y comes back to the bit. At p = 1, y + (r - y) may
      // round, which is why that edge case has a small tolerance.
      return y + (R(std::max(1.0f - x, 0.0f)) - y) * p;
    case 18:
      // The comparison includes equality, so phase 0 keeps its sign even at p = 0.
      return x <= p ? y : -y;
    case 19:
      // Levels at or above t = 2p - 1 are mirrored to 1 - y + t. With p = 0.5, t is 0, so y = 0.25
      // becomes 0.75 and y = 1 becomes 0.
      return y < 2.0f * p - 1.0f ? y : 1.0f - y + (2.0f * p - 1.0f);
    case 20:
      // The argument order decides the NaN case: std::max returns its first argument when the
      // comparison is false, so a NaN y yields the floor value.
      return std::max(2.0f * p - 1.0f, y);
    case 21:
      // A comparison with NaN is false, so a NaN sample takes the zero branch.
      return std::fabs(y) >= p ? y : 0.0f;
    case 22: {
      // The exponent runs from about 1/20 to 20 and is 1 at p = 0.5. The sign is split off because
      // pow of a negative base with a fractional exponent is NaN.
      const float k = std::exp2(8.643856f * p - 4.321928f);
      return y >= 0.0f ? std::pow(y, k) : -std::pow(-y, k);
    }
    case 23: {
      // The phase is held in s steps, 2 at p = 0 and 102 at p = 1; with s = 2 the held phases are
      // 0 and 0.5.
      const float s = 100.0f * (p * p) + 2.0f;
      return R(std::floor(x * s) / s);
    }
    case 24:
      return y * R(x + p);
    case 25: {
      const float b = R(std::max(1.0f - x, 0.0f));
      return y + (y * b - y) * p;
    }
    case 26: {
      // The sample itself becomes a phase, mapped from [-1, 1] to [0, 1]. The clamp takes effect
      // with the smooth table, whose peaks exceed 1.
      const float z = R(Clamp(0.5f * y + 0.5f, 0.0f, 1.0f));
      return y + (z - y) * p;
    }
    case 27: {
      const float z1 = R(Clamp(0.5f * y + 0.5f, 0.0f, 1.0f));
      const float z2 = R(Clamp(0.5f * z1 + 0.5f, 0.0f, 1.0f));
      return y + (z2 - y) * p;
    }
    case 28:
      // The clamped level plus one lies in 0 to 2 and the depth in 0.5 to 8.5, so the phase can
      // reach 17 and relies on the wrap in Read.
      return R((Clamp(y, -1.0f, 1.0f) + 1.0f) * (8.0f * (p * p) + 0.5f));
    case 29: {
      const float depth = 2.0f * (p * p) + 0.5f;
      const float y2 = R((Clamp(y, -1.0f, 1.0f) + 1.0f) * depth);
      return R((Clamp(y2, -1.0f, 1.0f) + 1.0f) * depth);
    }
  }
  // A type without a case yields NaN, which fails a near comparison, so a missing formula cannot
  // pass unnoticed.
  return std::numeric_limits<float>::quiet_NaN();
}

// Indexed by type - 1 and used in failure messages, so an entry out of order would blame the wrong
// kernel.
const char* const kNames[] = {"ShapeSkew",
                              "ShapeCurve",
                              "ShapeSqueeze",
                              "ShapeHarmonic",
                              "ShapeHarmonicEdgeWindow",
                              "ShapeHarmonicHann",
                              "ShapeRingSine",
                              "ShapeChirp",
                              "ShapeChirpEdgeWindow",
                              "ShapeChirpHann",
                              "ShapeSCurve",
                              "ShapeOffset",
                              "ShapeDoubleCycle",
                              "ShapeMirrorSkew",
                              "ShapeMirrorCurve",
                              "ShapeReflect",
                              "ShapeReverseBlend",
                              "ShapeSignFlip",
                              "ShapeFoldAbove",
                              "ShapeFloor",
                              "ShapeGate",
                              "ShapePowerMagnitude",
                              "ShapeQuantize",
                              "ShapeOffsetRing",
                              "ShapeReverseRing",
                              "ShapeSelfModulate",
                              "ShapeSelfModulateTwice",
                              "ShapePhaseModulate",
                              "ShapePhaseModulateTwice"};

std::string Name(int32_t type, bool cubic) { return std::string(kNames[type - 1]) + (cubic ? " cubic" : " linear"); }

// Dereferences the lookup result, which is null outside 1 to 29, so callers must pass a valid
// type.
const zkernel::ShapeKernelSlot& Kernel(int32_t type) { return *zkernel::ShapeKernelForType(type); }

// Groups of four divide with a refined reciprocal estimate and evaluate
// the windows in float, the reference divides exactly and takes the
// windows in double: a few units in the last place of the phase, which
// the slope of the smooth table turns into this much.
constexpr float kTolerance = 1e-5f;

TEST(ShapeKernelsTest, TypesMapToTheirKernelsInTableOrder) {
  EXPECT_EQ(zkernel::ShapeKernelForType(1), &zkernel::ShapeSkew);
  EXPECT_EQ(zkernel::ShapeKernelForType(12), &zkernel::ShapeOffset);
  EXPECT_EQ(zkernel::ShapeKernelForType(23), &zkernel::ShapeQuantize);
  EXPECT_EQ(zkernel::ShapeKernelForType(29), &zkernel::ShapePhaseModulateTwice);
  for (int32_t type : {0, -1, 30, 1000}) EXPECT_EQ(zkernel::ShapeKernelForType(type), nullptr) << type;
  std::vector<const zkernel::ShapeKernelSlot*> seen;
  for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
    const zkernel::ShapeKernelSlot* slot = zkernel::ShapeKernelForType(type);
    ASSERT_NE(slot, nullptr);
    // No slot may serve two types; otherwise a duplicated entry would satisfy the null check
    // above.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), slot), 0) << type;
    seen.push_back(slot);
  }
}

TEST(ShapeKernelsTest, EveryTypeMatchesItsFormulaAtEveryLengthInEveryBuild) {
  const Table& table = SmoothTable();
  std::vector<int32_t> lengths(std::begin(kerneltest::kLengths), std::end(kerneltest::kLengths));
  lengths.push_back(300);  // more than one chunk of the two-read types
  for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
    ForEachBuild(Kernel(type), [&](auto build, const char* tier) {
      for (bool cubic : {false, true}) {
        for (int32_t shift : {0, 2}) {
          for (int32_t n : lengths) {
            const std::vector<float> phases = kerneltest::Random<float>(n, 100 + n, 0.0f, 1.0f);
            const std::vector<float> params = kerneltest::Random<float>(n, 200 + n, 0.0f, 1.0f);
            Guarded<float> out(n);
            build(table.ref(), out.data(), phases.data(), params.data(), shift, n, cubic);
            ASSERT_TRUE(out.Intact()) << Name(type, cubic) << " " << tier << " n=" << n;
            for (int32_t i = 0; i < out.size(); ++i) {
              // With shift 2, four consecutive samples share a parameter: samples 4 to 7 read
              // params[1].
              const float expected = Reference(type, phases[i], params[i >> shift], table, cubic);
              ASSERT_NEAR(out[i], expected, kTolerance)
                  << Name(type, cubic) << " " << tier << " shift=" << shift << " n=" << n << " i=" << i
                  << " x=" << phases[i] << " p=" << params[i >> shift];
            }
          }
        }
      }
    });
  }
}

// The phases of the edge cases: with nine samples, eight go through the
// groups of four and the last one alone.
std::vector<float> EdgePhases() { return {0.0f, 0.005f, 0.1f, 0.25f, 0.3f, 0.5f, 0.75f, 0.8f, 0.999f}; }

TEST(ShapeKernelsTest, EdgeCases) {
  const Table& table = SmoothTable();
  auto R = [&](float phi) { return Read(table, phi, false); };
  struct Case {
    const char* what;
    int32_t type;
    float p;
    std::function<float(float)> expected;  // of the unshaped phase
    float tolerance;
  };
  const Case cases[] = {
      {"skew 0.5 keeps the phase", 1, 0.5f, R, kTolerance},
      {"harmonic 1 plays 16 periods", 4, 1.0f, [&](float x) { return R(16.0f * x); }, 0.0f},
      {"harmonic 0 is the plain read", 4, 0.0f, R, 0.0f},
      {"squeeze 1 keeps the phase", 3, 1.0f, R, kTolerance},
      {"squeeze 0 plays in the first hundredth, then holds sample 0", 3, 0.0f,
       [&](float x) { return x <= 0.01f ? R(x / 0.01f) : table.at(0); }, kTolerance},
      {"edge window leaves the middle alone and starts at 0", 5, 0.3f,
       [&](float x) {
         if (x == 0.0f) return 0.0f;
         return R(x * (15.0f * 0.3f + 1.0f)) * EdgeWindow(x);
       },
       kTolerance},
      {"curve 0.5 keeps the phase", 2, 0.5f, R, 0.0f},
      {"curve 1 is x^8", 2, 1.0f, [&](float x) { return R(std::pow(x, 8.0f)); }, kTolerance},
      {"curve 0 is 1 - (1 - x)^8", 2, 0.0f, [&](float x) { return R(1.0f - std::pow(1.0f - x, 8.0f)); }, kTolerance},
      {"quantize 0 has two steps", 23, 0.0f, [&](float x) { return x < 0.5f ? table.at(0) : R(0.5f); }, kTolerance},
      {"sign flip 1 is the plain read", 18, 1.0f, R, 0.0f},
      {"sign flip 0 negates all but phase 0", 18, 0.0f, [&](float x) { return x == 0.0f ? R(x) : -R(x); }, 0.0f},
      {"gate 0 keeps everything", 21, 0.0f, R, 0.0f},
      {"reverse blend 0 is the plain read", 17, 0.0f, R, 0.0f},
      {"reverse blend 1 plays backwards", 17, 1.0f, [&](float x) { return R(std::max(1.0f - x, 0.0f)); }, 1e-6f},
  };
  for (const Case& c : cases) {
    const std::vector<float> phases = EdgePhases();
    const std::vector<float> params(phases.size(), c.p);
    std::vector<float> out(phases.size());
    Kernel(c.type)(table.ref(), out.data(), phases.data(), params.data(), 0, static_cast<int32_t>(out.size()), false);
    for (size_t i = 0; i < out.size(); ++i) {
      const float expected = c.expected(phases[i]);
      // Zero tolerance marks cases whose shaping is exact in float, such as a factor of exactly 16
      // or an exponent of exactly 1.
      if (c.tolerance == 0.0f) {
        EXPECT_EQ(out[i], expected) << c.what << " at " << phases[i];
      } else {
        EXPECT_NEAR(out[i], expected, c.tolerance) << c.what << " at " << phases[i];
      }
    }
  }
}

TEST(ShapeKernelsTest, EdgeWindowMiddleIsExactlyTheUnwindowedSample) {
  const Table& table = SmoothTable();
  const std::vector<float> phases = {0.25f, 0.4f, 0.5f, 0.6f, 0.75f};
  const std::vector<float> params(phases.size(), 0.7f);
  // Types 5 and 9 are types 4 and 8 with the edge window added. The phases include both borders,
  // 0.25 and 0.75, where the gain must already be exactly 1.
  for (int32_t type : {5, 9}) {
    std::vector<float> windowed(phases.size());
    std::vector<float> plain(phases.size());
    Kernel(type)(table.ref(), windowed.data(), phases.data(), params.data(), 0, 5, true);
    Kernel(type == 5 ? 4 : 8)(table.ref(), plain.data(), phases.data(), params.data(), 0, 5, true);
    EXPECT_EQ(windowed, plain) << type;
  }
}

TEST(ShapeKernelsTest, GateTurnsANaNSampleIntoZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The other samples are 0.5, above both the gate of 0.25 and the floor of -0.5, so the expected
  // outputs can come from the NaN sample alone.
  const Table table([&](int32_t k) { return k == 100 ? nan : 0.5f; });
  // 100 / 8192 is exact in float, so the read lands on the NaN sample with a fraction of zero.
  const std::vector<float> phases(5, 100.0f / kSize);
  const std::vector<float> params(5, 0.25f);
  std::vector<float> out(5, 1.0f);
  zkernel::ShapeGate(table.ref(), out.data(), phases.data(), params.data(), 0, 5, false);
  for (float v : out) EXPECT_EQ(v, 0.0f);
  // The floor turns it into the floor value.
  zkernel::ShapeFloor(table.ref(), out.data(), phases.data(), params.data(), 0, 5, false);
  for (float v : out) EXPECT_EQ(v, -0.5f);
}

TEST(ShapeKernelsTest, ParameterIndexFollowsTheShiftsLowFiveBits) {
  const Table& table = SmoothTable();
  const int32_t n = 21;
  const std::vector<float> phases = kerneltest::Random<float>(n, 3, 0.0f, 1.0f);
  // Six values are exactly enough: the last sample, 20, reads index 20 >> 2 = 5. An unmasked shift
  // of 34 would be undefined in C++ for a 32-bit index, so the expected value uses 2 directly.
  const std::vector<float> params = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  for (int32_t type : {12, 17, 24}) {  // one-pass and chunked kinds
    for (int32_t shift : {2, 34}) {    // 34 counts as 2
      std::vector<float> out(n);
      Kernel(type)(table.ref(), out.data(), phases.data(), params.data(), shift, n, false);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(out[i], Reference(type, phases[i], params[i >> 2], table, false), kTolerance)
            << Name(type, false) << " shift=" << shift << " i=" << i;
    }
  }
}

TEST(ShapeKernelsTest, LongBlocksEqualRenderingOneSampleAtATime) {
  // Blocks above 256 samples go through the two-read types in chunks; the
  // parameter index keeps counting from the start of the block.
  const Table& table = SmoothTable();
  // Splits into chunks of 256, 256 and 88, so a parameter index restarted at a chunk border would
  // show in the later ones.
  const int32_t n = 600;
  const std::vector<float> phases = kerneltest::Random<float>(n, 41, 0.0f, 1.0f);
  const std::vector<float> params = kerneltest::Random<float>(n, 43, 0.0f, 1.0f);
  for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
    ForEachBuild(Kernel(type), [&](auto build, const char* tier) {
      // The dividing types and the windows take another road for single
      // samples, which may differ in the last bits; so do, in the wide
      // builds, the types whose lanes take the lane approximations of
      // exp, pow and sine. The others must agree exactly.
      const bool wide = std::string(tier) != "SSE";
      const bool approximated = type == 2 || type == 7 || type == 11 || type == 15 || type == 22;
      // Types 1, 3, 13, 14 and 23 divide to form the phase; 5, 6, 9 and 10 apply a window.
      const bool differsInLastBits = type == 1 || type == 3 || type == 5 || type == 6 || type == 9 || type == 10 ||
                                     type == 13 || type == 14 || type == 23 || (wide && approximated);
      for (bool cubic : {false, true}) {
        for (int32_t shift : {0, 3}) {
          std::vector<float> whole(n);
          build(table.ref(), whole.data(), phases.data(), params.data(), shift, n, cubic);
          for (int32_t i = 0; i < n; ++i) {
            float single = 0.0f;
            // The parameter is picked by address and the shift is 0, so the kernel reads it at
            // index 0 whatever the block's shift was.
            build(table.ref(), &single, &phases[i], &params[i >> shift], 0, 1, cubic);
            if (differsInLastBits) {
              ASSERT_NEAR(whole[i], single, kTolerance) << Name(type, cubic) << " " << tier << " i=" << i;
            } else {
              ASSERT_EQ(whole[i], single) << Name(type, cubic) << " " << tier << " shift=" << shift << " i=" << i;
            }
          }
        }
      }
    });
  }
}

TEST(ShapeKernelsTest, LinearAndCubicAgreeWhereEveryReadLandsOnASample) {
  // Phases on the table grid, parameters that keep the shaped phases on
  // it; the types whose second read depends on the first are left out.
  const Table& table = SmoothTable();
  const int32_t n = 11;
  std::vector<float> phases(n);
  // The largest phase is 7310 / 8192, still inside one period. On the grid f is 0, and both
  // interpolations reduce to the stored sample.
  for (int32_t i = 0; i < n; ++i) phases[i] = static_cast<float>(i * 731) / kSize;
  struct Case {
    int32_t type;
    float p;
  };
  // Each parameter keeps the reads on the grid: 96 / 8192 shifts by 96 whole samples, a harmonic
  // parameter of 1 multiplies by 16, and a curve of 0.5 leaves the phase alone. Types 18 to 22
  // change the level and not the phase, so their values are free.
  const Case cases[] = {{4, 1.0f},          {7, 0.4f},  {12, 96.0f / kSize}, {16, 0.5f}, {17, 0.3f},
                        {18, 0.5f},         {19, 0.7f}, {20, 0.6f},          {21, 0.5f}, {22, 0.8f},
                        {24, 5.0f / kSize}, {25, 0.6f}, {2, 0.5f},           {6, 0.0f}};
  for (const Case& c : cases) {
    const std::vector<float> params(n, c.p);
    std::vector<float> linear(n);
    std::vector<float> cubic(n);
    Kernel(c.type)(table.ref(), linear.data(), phases.data(), params.data(), 0, n, false);
    Kernel(c.type)(table.ref(), cubic.data(), phases.data(), params.data(), 0, n, true);
    EXPECT_EQ(linear, cubic) << kNames[c.type - 1];
  }
}

}  // namespace

}  // namespace shape_kernels_test
