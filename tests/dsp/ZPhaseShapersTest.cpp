/*
 * Compares the SSE phase, wavetable and cubic routines with scalar formulas written out here,
 * mostly bit for bit. The routines handle samples in groups of four and the remainder one at a
 * time, so inputs of five samples reach both roads in a single call. Where a group divides, the
 * result is only held to a tolerance, while single samples must match exactly. Buffers made with
 * Guarded are asked whether they are intact before their values are compared, and several tests
 * repeat the call with output and input in the same buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "dsp/kernels/sse/ZPhaseShapersSse.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace phase_shapers_test {

namespace {

using kerneltest::Guarded;
using kerneltest::kLengths;
namespace sse = zkernel::sse;

// A power of two, so scaling a float phase by it is exact and k & (kSize - 1) can wrap an index.
constexpr int32_t kSize = 8192;

// 8192 entries with the guards at -1, 8192 and 8193 around them.
class RawTable {
 public:
  // Entry k is stored in cell k + 1. A periodic table takes its guards from the opposite end: -1
  // holds entry 8191, 8192 holds entry 0 and 8193 holds entry 1. Otherwise the nearest end entry
  // is repeated. The entries must be filled first, because the guards are copied from them.
  RawTable(const std::function<float(int32_t)>& entry, bool periodic) : cells_(kSize + 3) {
    for (int32_t k = 0; k < kSize; ++k) cells_[k + 1] = entry(k);
    cells_[0] = periodic ? cells_[kSize] : cells_[1];
    cells_[kSize + 1] = periodic ? cells_[1] : cells_[kSize];
    cells_[kSize + 2] = periodic ? cells_[2] : cells_[kSize];
  }
  // Points at entry 0, not at the first cell, so a cubic read may use indices -1 to 8193 without
  // leaving the vector. The pointer is valid only while the table lives.
  const float* data() const { return cells_.data() + 1; }
  float operator[](int32_t k) const { return cells_[k + 1]; }

 private:
  std::vector<float> cells_;
};

// One phase on both roads of the cubic read: five copies make a group of
// four and one single sample.
std::vector<float> BothRoads(const RawTable& table, float phase) {
  const std::vector<float> phases(5, phase);
  std::vector<float> out(5);
  sse::ReadWavetableCubic(table.data(), out.data(), phases.data(), 5);
  return out;
}

TEST(PhaseShapersTest, CubicReadEdgeCases) {
  // On a straight line the square and cubic coefficients vanish. At 100.5 the neighbours are 99,
  // 100, 101 and 102, so c1 is 1, c2 is 301 - 301 = 0, c3 is 0, and the result is exactly 0.5 +
  // 100.
  const RawTable ramp([](int32_t k) { return static_cast<float>(k); }, false);
  for (float v : BothRoads(ramp, 100.5f / kSize)) EXPECT_EQ(v, 100.5f);

  const RawTable constant([](int32_t) { return 0.625f; }, true);
  // Equal neighbours cancel every coefficient whatever the fraction, so a wrong result means a
  // read outside the table. Phases above 1 test the wrap, and 8191.5 / 8192 needs both upper
  // guards.
  for (float phase : {0.0f, 0.3f, 0.99999f, 1.25f, 7.5f, 8191.5f / kSize})
    for (float v : BothRoads(constant, phase)) EXPECT_EQ(v, 0.625f) << phase;

  const std::vector<float> values = kerneltest::Random<float>(kSize, 7);
  const RawTable periodic([&](int32_t k) { return values[k]; }, true);
  for (float v : BothRoads(periodic, 0.0f)) EXPECT_EQ(v, periodic[0]);
  for (float v : BothRoads(periodic, 1.0f)) EXPECT_EQ(v, periodic[0]);
  // 0.25 and 1.25 are both exact in float, so dropping the whole period must leave identical bits.
  const std::vector<float> quarter = BothRoads(periodic, 0.25f);
  const std::vector<float> wrapped = BothRoads(periodic, 1.25f);
  EXPECT_EQ(quarter, wrapped);
  const std::vector<float> between = BothRoads(periodic, 0.3f);
  for (float v : between) EXPECT_EQ(v, between[0]) << "the roads agree on a periodic table";
}

TEST(PhaseShapersTest, CubicReadUsesTheFourNeighboursOfEveryPhase) {
  // Against the formula through entries k - 1 .. k + 2 of a periodic table,
  // at every length (groups and remainders) and in place.
  const std::vector<float> values = kerneltest::Random<float>(kSize, 9);
  const RawTable table([&](int32_t k) { return values[k]; }, true);
  // The mask wraps both ways: -1 becomes 8191 and 8192 becomes 0. Phases here run up to 2, so k
  // can pass the end of the table by a whole period.
  auto entry = [&](int32_t k) { return table[k & (kSize - 1)]; };
  for (int32_t n : kLengths) {
    const std::vector<float> phases = kerneltest::Random<float>(n, 50 + n, 0.0f, 2.0f);
    Guarded<float> out(n);
    sse::ReadWavetableCubic(table.data(), out.data(), phases.data(), n);
    ASSERT_TRUE(out.Intact()) << n;
    Guarded<float> inPlace(n, phases);
    sse::ReadWavetableCubic(table.data(), inPlace.data(), inPlace.data(), n);
    for (int32_t i = 0; i < out.size(); ++i) {
      // The product and the fraction taken from it are exact, so t carries no rounding of its own
      // and the results can be compared with EXPECT_EQ.
      const double x = static_cast<double>(phases[i]) * kSize;
      const int32_t k = static_cast<int32_t>(std::floor(x));
      const float t = static_cast<float>(x - std::floor(x));
      const float ym1 = entry(k - 1), y0 = entry(k), y1 = entry(k + 1), y2 = entry(k + 2);
      // The order of operations matters here: an algebraically equal regrouping can round
      // differently and break the exact comparison below.
      const float c1 = 0.5f * (y1 - ym1);
      const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
      const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
      EXPECT_EQ(out[i], ((c3 * t + c2) * t + c1) * t + y0) << "n=" << n << " i=" << i;
      EXPECT_EQ(inPlace[i], out[i]) << "in place, n=" << n << " i=" << i;
    }
  }
}

TEST(PhaseShapersTest, VectorAndScalarCubicAgreeBitForBit) {
  const std::vector<float> y = kerneltest::Random<float>(400, 13);
  // Each set of five values gives four neighbours and one fraction, which fabs keeps from being
  // negative. All lanes get the same input, so comparing lane 0 is enough.
  for (size_t i = 0; i + 5 <= y.size(); i += 5) {
    alignas(16) float lanes[4];
    const __m128 t = _mm_set1_ps(std::fabs(y[i + 4]));
    _mm_store_ps(lanes, sse::CubicInterpolate(_mm_set1_ps(y[i]), _mm_set1_ps(y[i + 1]), _mm_set1_ps(y[i + 2]),
                                              _mm_set1_ps(y[i + 3]), t));
    EXPECT_EQ(lanes[0], sse::CubicInterpolate(y[i], y[i + 1], y[i + 2], y[i + 3], std::fabs(y[i + 4])));
  }
}

TEST(PhaseShapersTest, RefinedDivisionIsCloseToTheQuotient) {
  const std::vector<float> num = kerneltest::Random<float>(256, 17, -4.0f, 4.0f);
  // Denominators start at 0.01 to keep zero out. The tolerance below is relative, 2^-21 of the
  // quotient, so it scales with results of very different size.
  const std::vector<float> den = kerneltest::Random<float>(256, 19, 0.01f, 2.0f);
  for (size_t i = 0; i < num.size(); i += 4) {
    alignas(16) float q[4];
    _mm_store_ps(q, sse::DivideRefined(_mm_loadu_ps(&num[i]), _mm_loadu_ps(&den[i])));
    for (int j = 0; j < 4; ++j) {
      const float exact = num[i + j] / den[i + j];
      EXPECT_NEAR(q[j], exact, std::fabs(exact) * 0x1p-21f) << num[i + j] << " / " << den[i + j];
    }
  }
}

using Transform = void (*)(float*, const float*, const float*, int32_t, int32_t, int32_t);

// Two straight pieces meeting at (c, 0.5). For p in 0..1, c runs from 0.01 to 0.99, so neither
// divisor, c or 1 - c, gets below 0.01. With p = 0 and a = 0.505 the result is 0.5 + 0.5 * 0.495 /
// 0.99 = 0.75.
float Knee(float a, float p) {
  const float c = 0.98f * p + 0.01f;
  return a <= c ? 0.5f * a / c : 0.5f + 0.5f * (a - c) / (0.99f - 0.98f * p);
}

struct TransformCase {
  const char* name;
  Transform transform;
  // The expected output from the input value at the sample (the phase, or
  // for the sine the data), the phase and the parameter.
  std::function<float(float, float, float)> expected;
  // When set, samples in whole groups of four are compared with a tolerance and only the remainder
  // exactly. When clear, every sample must match exactly.
  bool dividesInGroups;
};

// The null transform marks the sine, which multiplies what its output buffer already holds. The
// test then calls it directly and skips the in-place run, as that buffer is an input of its own.
const TransformCase kTransforms[] = {
    {"ShapePhaseKnee", sse::ShapePhaseKnee, [](float, float x, float p) { return Knee(x, p); }, true},
    {"ShapePhaseMirrorKnee", sse::ShapePhaseMirrorKnee,
     [](float, float x, float p) { return Knee(std::fabs(2.0f * x - 1.0f), p); }, true},
    {"OffsetPhase", sse::OffsetPhase, [](float, float x, float p) { return x + p; }, false},
    {"QuantizePhase", sse::QuantizePhase,
     [](float, float x, float p) {
       // The step count q grows from 2 at p = 0 to 102 at p = 1, and p = 0.5 gives 27. It need not
       // be a whole number.
       const float q = p * p * 100.0f + 2.0f;
       return std::floor(x * q) / q;
     },
     true},
    {"MultiplyPhaseSine", nullptr,
     [](float data, float x, float p) { return data * std::sin(6.2831855f * x * (1.0f + 15.0f * p)); }, false},
};

TEST(PhaseShapersTest, TransformsMatchTheirFormulasWithStartAndShift) {
  for (const TransformCase& c : kTransforms) {
    for (int32_t start : {0, 5}) {
      for (int32_t shift : {0, 1, 4}) {
        for (int32_t n : kLengths) {
          const std::vector<float> phases = kerneltest::Random<float>(n, 60 + n, 0.0f, 1.0f);
          const std::vector<float> data = kerneltest::Random<float>(n, 70 + n);
          // The last index held is (start + 40) >> shift, which covers lengths up to 41. Longer
          // entries in kLengths would need a larger figure here.
          const std::vector<float> params = kerneltest::Random<float>(((start + 40) >> shift) + 1, 80 + n, 0.0f, 1.0f);
          // Starts from data rather than zeros because the sine scales the existing contents.
          Guarded<float> out(n, data);
          if (c.transform != nullptr) {
            c.transform(out.data(), phases.data(), params.data(), start, shift, n);
          } else {
            sse::MultiplyPhaseSine(out.data(), phases.data(), params.data(), start, shift, n);
          }
          ASSERT_TRUE(out.Intact()) << c.name << " n=" << n;
          // Rounds down to a multiple of four, so for n = 7 samples 0 to 3 count as grouped and 4
          // to 6 as single.
          const int32_t grouped = n & ~3;
          for (int32_t i = 0; i < out.size(); ++i) {
            const float expected = c.expected(data[i], phases[i], params[(start + i) >> shift]);
            if (c.dividesInGroups && i < grouped) {
              EXPECT_NEAR(out[i], expected, 2e-7f) << c.name << " n=" << n << " i=" << i;
            } else {
              EXPECT_EQ(out[i], expected)
                  << c.name << " start=" << start << " shift=" << shift << " n=" << n << " i=" << i;
            }
          }
          if (c.transform != nullptr) {  // in place gives the same
            Guarded<float> inPlace(n, phases);
            c.transform(inPlace.data(), inPlace.data(), params.data(), start, shift, n);
            EXPECT_EQ(inPlace.Values(), out.Values()) << c.name << " in place, n=" << n;
          }
        }
      }
    }
  }
}

// Runs a transform over phases with one parameter value for all samples.
std::vector<float> Apply(Transform transform, const std::vector<float>& phases, float p) {
  // One parameter per sample, matching the start of 0 and shift of 0 passed below.
  const std::vector<float> params(phases.size(), p);
  std::vector<float> out(phases.size());
  transform(out.data(), phases.data(), params.data(), 0, 0, static_cast<int32_t>(phases.size()));
  return out;
}

TEST(PhaseShapersTest, KneeEdgeCases) {
  // Every case lists five phases, so the last one is always a single sample. The exact check on
  // back() depends on that.
  struct Case {
    const char* what;
    Transform transform;
    float p;
    std::vector<float> phases;
    std::vector<float> expected;
    float tolerance;
  };
  // Must be the same expression as in Knee, so that the phase lands on the knee itself and 0.5 * c
  // / c gives 0.5.
  const float c = 0.98f * 0.3f + 0.01f;
  const Case cases[] = {
      {"knee 0.5 keeps the phase",
       sse::ShapePhaseKnee,
       0.5f,
       {0.0f, 0.1f, 0.37f, 0.5f, 0.9f},
       {0.0f, 0.1f, 0.37f, 0.5f, 0.9f},
       1e-7f},
      {"knee 0 at 0.01 and 0.505",
       sse::ShapePhaseKnee,
       0.0f,
       {0.01f, 0.505f, 0.01f, 0.505f, 0.505f},
       {0.5f, 0.75f, 0.5f, 0.75f, 0.75f},
       1e-7f},
      {"knee at c gives the middle", sse::ShapePhaseKnee, 0.3f, {c, c, c, c, c}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 6e-8f},
      {"mirror knee 0.5 folds",
       sse::ShapePhaseMirrorKnee,
       0.5f,
       {0.0f, 0.25f, 0.5f, 0.75f, 0.25f},
       {1.0f, 0.5f, 0.0f, 0.5f, 0.5f},
       1e-7f},
      {"quantize 0 has two steps",
       sse::QuantizePhase,
       0.0f,
       {0.2f, 0.5f, 0.99f, 0.2f, 0.99f},
       {0.0f, 0.5f, 0.5f, 0.0f, 0.5f},
       6e-8f},
  };
  for (const Case& k : cases) {
    const std::vector<float> out = Apply(k.transform, k.phases, k.p);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], k.expected[i], k.tolerance) << k.what << " i=" << i;
    // The single-sample road divides exactly.
    EXPECT_EQ(out.back(), k.expected.back()) << k.what;
  }
}

TEST(PhaseShapersTest, QuantizeWithFullParameterHas102Steps) {
  std::vector<float> phases(4096);
  // The phases stay below 1, so x * 102 peaks near 101.98 and floor yields 0 to 101. Each step
  // spans about 40 samples, so none is missed, and the set counts 102 only if all samples of a
  // step have identical bits.
  for (size_t i = 0; i < phases.size(); ++i) phases[i] = static_cast<float>(i) / phases.size();
  const std::vector<float> out = Apply(sse::QuantizePhase, phases, 1.0f);
  const std::set<float> steps(out.begin(), out.end());
  EXPECT_EQ(steps.size(), 102u);
  EXPECT_EQ(out.front(), 0.0f);
}

TEST(PhaseShapersTest, SineEdgeCases) {
  const std::vector<float> phases = {0.0f, 0.5f, 0.25f, 1.0f / 64, 0.0f};
  // Fills the data with 0.75 and returns it scaled by the sine, so 0.75 means a sine of 1.
  // Parameter 0 gives one period over the phase range and parameter 1 gives sixteen.
  auto scaled = [&](float p) {
    const std::vector<float> params(phases.size(), p);
    std::vector<float> data(phases.size(), 0.75f);
    sse::MultiplyPhaseSine(data.data(), phases.data(), params.data(), 0, 0, static_cast<int32_t>(data.size()));
    return data;
  };
  const std::vector<float> one = scaled(0.0f);
  EXPECT_EQ(one[0], 0.0f);
  EXPECT_NEAR(one[1], 0.0f, 1e-6f);
  EXPECT_EQ(one[2], 0.75f);
  EXPECT_EQ(one[4], 0.0f);
  const std::vector<float> sixteen = scaled(1.0f);  // a quarter of the first of 16 periods
  EXPECT_NEAR(sixteen[3], 0.75f, 1e-6f);
  // Phase 0.25 is four whole periods here. The larger sine argument is given a wider tolerance
  // than the checks above.
  EXPECT_NEAR(sixteen[2], 0.0f, 1e-5f);
}

TEST(PhaseShapersTest, ShiftFourSharesOneParameterPerSixteenSamples) {
  const std::vector<float> phases(40, 0.0f);
  const std::vector<float> params = {0.1f, 0.2f, 0.3f};
  std::vector<float> out(40);
  sse::OffsetPhase(out.data(), phases.data(), params.data(), 0, 4, 40);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(out[i], params[i / 16]) << i;
  // A start index moves the parameter index with it.
  sse::OffsetPhase(out.data(), phases.data(), params.data(), 10, 4, 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(out[i], params[(10 + i) / 16]) << i;
}

// Packs a 32.32 fixed-point position, whole part above and fraction below: Position(10, 0.5) is
// 0x0000000A80000000. The fraction must be at least 0 and below 1, since 1.0 would not fit the low
// 32 bits.
int64_t Position(int32_t whole, double fraction) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(whole)) << 32) |
                              static_cast<uint32_t>(fraction * 4294967296.0));
}

TEST(PhaseShapersTest, CubicAtPositionsMatchesTheFormulaOnEveryRoad) {
  const std::vector<float> source = kerneltest::Random<float>(200, 21);
  // The whole part names the first of the four neighbours, so the curve starts at source[i + 1]
  // for fraction 0. Converting the 32-bit fraction to float may round, and the kernel has to round
  // it alike for the results to be equal.
  auto expected = [&](int64_t position) {
    const int32_t i = static_cast<int32_t>(position >> 32);
    const float t = static_cast<float>(static_cast<uint32_t>(position)) * 0x1p-32f;
    const float ym1 = source[i], y0 = source[i + 1], y1 = source[i + 2], y2 = source[i + 3];
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
    const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
    return ((c3 * t + c2) * t + c1) * t + y0;
  };
  struct Case {
    const char* what;
    double start;
    double step;
  };
  // A unit step takes the run road when it is allowed; steps that repeat,
  // skip or stand still always gather.
  const Case cases[] = {
      {"unit step", 10.25, 1.0}, {"resampling up", 3.6, 0.75}, {"resampling down", 1.1, 1.9}, {"standing", 40.5, 0.0}};
  for (const Case& c : cases) {
    // The flag may change only the road taken, never the values, so both settings are held to the
    // same formula.
    for (bool contiguous : {false, true}) {
      for (int32_t n : kLengths) {
        // Keeps a negative length from turning into a huge vector size.
        std::vector<int64_t> positions(n > 0 ? n : 0);
        for (int32_t k = 0; k < n; ++k) {
          const double x = c.start + c.step * k;
          // Truncation equals floor here because no position is negative. The steepest case, 1.1 +
          // 1.9 * k, stays within the 200 source values for lengths up to 104.
          positions[k] = Position(static_cast<int32_t>(x), x - std::floor(x));
        }
        const sse::CubicPositionReader reader{source.data(), contiguous};
        Guarded<float> out(n);
        sse::ReadCubicAtPositions(&reader, out.data(), positions.data(), n);
        ASSERT_TRUE(out.Intact()) << c.what << " n=" << n;
        for (int32_t k = 0; k < out.size(); ++k)
          EXPECT_EQ(out[k], expected(positions[k]))
              << c.what << (contiguous ? " runs" : " gathered") << " n=" << n << " k=" << k;
      }
    }
  }
}

TEST(PhaseShapersTest, CubicAtPositionsEdgeCases) {
  const std::vector<float> source = kerneltest::Random<float>(64, 23);
  // The caller hands the address one element before its source, so
  // fraction 0 returns source[i].
  const sse::CubicPositionReader reader{source.data() - 1, true};
  // Four consecutive positions form a group and position 30 is left as a single sample. With the
  // shifted address, position 5 reads source[4] to source[7] and returns source[5].
  const int64_t onSamples[] = {Position(5, 0.0), Position(6, 0.0), Position(7, 0.0), Position(8, 0.0),
                               Position(30, 0.0)};
  float out[5];
  sse::ReadCubicAtPositions(&reader, out, onSamples, 5);
  EXPECT_EQ(out[0], source[5]);
  EXPECT_EQ(out[1], source[6]);
  EXPECT_EQ(out[2], source[7]);
  EXPECT_EQ(out[3], source[8]);
  EXPECT_EQ(out[4], source[30]);

  // 10.5 .. 13.5 take the run road and agree with the same positions read
  // one at a time.
  const int64_t halves[] = {Position(10, 0.5), Position(11, 0.5), Position(12, 0.5), Position(13, 0.5)};
  float grouped[4];
  sse::ReadCubicAtPositions(&reader, grouped, halves, 4);
  for (int32_t k = 0; k < 4; ++k) {
    float single = 0.0f;
    sse::ReadCubicAtPositions(&reader, &single, &halves[k], 1);
    EXPECT_EQ(grouped[k], single) << k;
  }
}

}  // namespace

}  // namespace phase_shapers_test
