#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/kernels/ZWavetableKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wavetable_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;
using kerneltest::kLengths;

constexpr int32_t kSize = kWavetableLength;

// A table with its three guard samples, filled by a function of the index.
class Table {
 public:
  Table(const std::function<float(int32_t)>& sample, bool cyclic) : cells_(kSize + 3) {
    for (int32_t k = 0; k < kSize; ++k) cells_[k + 1] = sample(k);
    cells_[0] = cyclic ? at(kSize - 1) : at(0);
    cells_[kSize + 1] = cyclic ? at(0) : at(kSize - 1);
    cells_[kSize + 2] = cyclic ? at(1) : at(kSize - 1);
    ref_.samples = cells_.data() + 1;
  }
  // Sample k for k in -1 .. 8193 (the guards included).
  float at(int32_t k) const { return cells_[k + 1]; }
  float& cell(int32_t k) { return cells_[k + 1]; }
  const WavetableRef* ref() const { return &ref_; }

 private:
  std::vector<float> cells_;
  WavetableRef ref_;
};

Table RandomTable(bool cyclic, uint32_t seed) {
  const std::vector<float> values = kerneltest::Random<float>(kSize, seed);
  return Table([&](int32_t k) { return values[k]; }, cyclic);
}

// Reference reads of a cyclic table, from the formulas: x = phase * 8192,
// k = floor(x), f = x - k, neighbours modulo 8192.
struct Split {
  int32_t k;
  float f;
};

Split SplitPhase(float phase) {
  const double x = static_cast<double>(phase) * 8192.0;
  const double k = std::floor(x);
  return {static_cast<int32_t>(static_cast<int64_t>(k) & (kSize - 1)), static_cast<float>(x - k)};
}

float Wrapped(const Table& t, int32_t k) { return t.at(k & (kSize - 1)); }

float RefLinear(const Table& t, float phase) {
  const Split s = SplitPhase(phase);
  const float a = Wrapped(t, s.k);
  const float b = Wrapped(t, s.k + 1);
  return a + (b - a) * s.f;
}

float Cubic(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
  return ((c3 * t + c2) * t + c1) * t + y0;
}

float RefCubic(const Table& t, float phase) {
  const Split s = SplitPhase(phase);
  return Cubic(Wrapped(t, s.k - 1), Wrapped(t, s.k), Wrapped(t, s.k + 1), Wrapped(t, s.k + 2), s.f);
}

using ReadSlot = decltype(zkernel::WavetableReadLinear);
using ReadBuild = ReadSlot::Function;

struct ReadCase {
  const char* name;
  const ReadSlot* slot;
  float (*reference)(const Table&, float);
};

const ReadCase kReads[] = {
    {"linear", &zkernel::WavetableReadLinear, RefLinear},
    {"cubic", &zkernel::WavetableReadCubic, RefCubic},
};

TEST(WavetableKernelsTest, ReadsMatchTheFormulaAtEveryLengthInEveryBuild) {
  const Table table = RandomTable(true, 11);
  for (const ReadCase& c : kReads) {
    ForEachBuild(*c.slot, [&](ReadBuild build, const char* tier) {
      for (int32_t n : kLengths) {
        // Phases beyond one period wrap.
        const std::vector<float> phases = kerneltest::Random<float>(n, 5 + n, 0.0f, 3.0f);
        Guarded<float> out(n);
        build(table.ref(), out.data(), phases.data(), n);
        ASSERT_TRUE(out.Intact()) << c.name << " " << tier << " n=" << n;
        for (int32_t i = 0; i < out.size(); ++i)
          EXPECT_EQ(out[i], c.reference(table, phases[i])) << c.name << " " << tier << " n=" << n << " i=" << i;

        Guarded<float> inPlace(n, phases);
        build(table.ref(), inPlace.data(), inPlace.data(), n);
        ASSERT_TRUE(inPlace.Intact());
        EXPECT_EQ(inPlace.Values(), out.Values()) << c.name << " in place, " << tier << " n=" << n;
      }
    });
  }
}

// Runs one phase through both roads: five copies make one group of four
// and one single sample.
std::vector<float> BothRoads(const ReadSlot& slot, const Table& table, float phase) {
  const std::vector<float> phases(5, phase);
  std::vector<float> out(5);
  slot(table.ref(), out.data(), phases.data(), 5);
  return out;
}

TEST(WavetableKernelsTest, ReadEdgeCases) {
  const Table table = RandomTable(true, 23);
  struct Case {
    const char* what;
    const ReadSlot* slot;
    float phase;
    float expected;
    float tolerance;
  };
  const float half = 0.5f / kSize;
  const Case cases[] = {
      {"linear, phase 1 reads sample 0", &zkernel::WavetableReadLinear, 1.0f, table.at(0), 0.0f},
      {"linear, phase 1.5 reads sample 4096", &zkernel::WavetableReadLinear, 1.5f, table.at(4096), 0.0f},
      {"linear, midway is the mean", &zkernel::WavetableReadLinear, 77.0f / kSize + half,
       0.5f * (table.at(77) + table.at(78)), 1e-7f},
      {"linear, midway across the end", &zkernel::WavetableReadLinear, 8191.0f / kSize + half,
       0.5f * (table.at(8191) + table.at(0)), 1e-7f},
      {"cubic, on a sample returns it", &zkernel::WavetableReadCubic, 1234.0f / kSize, table.at(1234), 0.0f},
      {"cubic, phase 0 returns sample 0", &zkernel::WavetableReadCubic, 0.0f, table.at(0), 0.0f},
      {"cubic, last sample", &zkernel::WavetableReadCubic, 8191.0f / kSize, table.at(8191), 0.0f},
      {"cubic, phase 2 returns sample 0", &zkernel::WavetableReadCubic, 2.0f, table.at(0), 0.0f},
      // Negative phases wrap into the period.
      {"linear, -0.25 reads 0.75", &zkernel::WavetableReadLinear, -0.25f, table.at(6144), 0.0f},
      {"cubic, -1 reads sample 0", &zkernel::WavetableReadCubic, -1.0f, table.at(0), 0.0f},
  };
  for (const Case& c : cases) {
    for (float v : BothRoads(*c.slot, table, c.phase)) EXPECT_NEAR(v, c.expected, c.tolerance) << c.what;
  }
}

TEST(WavetableKernelsTest, NegativePhasesWrapOnBothRoads) {
  const Table table = RandomTable(true, 29);
  for (const ReadCase& c : kReads) {
    for (float phase : {-0.3f, -0.0001f, -1.7f, -5.123f}) {
      for (float v : BothRoads(*c.slot, table, phase)) EXPECT_EQ(v, c.reference(table, phase)) << c.name << phase;
    }
  }
}

TEST(WavetableKernelsTest, NonFiniteAndHugePhasesStayInsideTheTable) {
  // A table of ones: any sample read from inside it interpolates to 1, so
  // a finite result other than 1 would mean a read outside the table.
  const Table table([](int32_t) { return 1.0f; }, true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const ReadCase& c : kReads) {
    for (float phase : {nan, 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
      for (float v : BothRoads(*c.slot, table, phase)) {
        if (std::isnan(phase)) {
          EXPECT_TRUE(std::isnan(v)) << c.name;
        } else if (std::isfinite(v)) {
          EXPECT_FLOAT_EQ(v, 1.0f) << c.name << " " << phase;
        }
      }
    }
  }
}

TEST(WavetableKernelsTest, TableThatMustNotWrapUsesItsGuardsOnTheSingleSampleRoad) {
  // Guards repeat the edge samples: on the one-at-a-time road the end of
  // the table reads them; a group of four wraps to sample 0 instead.
  const Table table([](int32_t k) { return static_cast<float>(k); }, false);
  const float nearEnd = (8191.0f + 0.5f) / kSize;
  std::vector<float> linear = BothRoads(zkernel::WavetableReadLinear, table, nearEnd);
  EXPECT_EQ(linear[4], 8191.0f);
  EXPECT_EQ(linear[0], 0.5f * 8191.0f);
  std::vector<float> cubic = BothRoads(zkernel::WavetableReadCubic, table, 100.5f / kSize);
  for (float v : cubic) EXPECT_FLOAT_EQ(v, 100.5f);
  cubic = BothRoads(zkernel::WavetableReadCubic, table, 0.5f / kSize);
  // Single road: points 0 (guard), 0, 1, 2.
  EXPECT_FLOAT_EQ(cubic[4], Cubic(0.0f, 0.0f, 1.0f, 2.0f, 0.5f));
}

// The accumulator as the conversion rule states it.
uint32_t RefFixed(double d) {
  const double fraction = d - static_cast<double>(static_cast<int32_t>(d));
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(fraction * 4294967295.0)));
}

constexpr double kToPeriods = 2.3283064370807974e-10;

TEST(WavetableKernelsTest, PhasorMatchesTheAccumulatorAtEveryLength) {
  struct Start {
    double phase;
    double increment;
  };
  const Start starts[] = {{0.0, 0.01}, {0.3, 0.123456789}, {0.999, 0.4}, {-0.6, 0.37}, {2.75, -0.05}};
  ForEachBuild(zkernel::RenderPhasor, [&](auto build, const char* tier) {
    for (const Start& s : starts) {
      for (int32_t n : kLengths) {
        Guarded<float> out(n);
        const double next = build(out.data(), s.phase, s.increment, n);
        ASSERT_TRUE(out.Intact());
        uint32_t p = RefFixed(s.phase);
        for (int32_t i = 0; i < out.size(); ++i) {
          EXPECT_EQ(out[i], static_cast<float>(p * kToPeriods)) << tier << " n=" << n << " i=" << i;
          p += RefFixed(s.increment);
        }
        EXPECT_EQ(next, static_cast<double>(static_cast<float>(p) * 0x1p-32f)) << tier << " n=" << n;
      }
    }
  });
}

TEST(WavetableKernelsTest, PhasorEdgeCases) {
  float out[8];
  // A quarter period converts to 1073741823: four samples end at 2^32 - 4,
  // which single precision returns as a whole period.
  EXPECT_EQ(RefFixed(0.25), 1073741823u);
  double next = zkernel::RenderPhasor(out, 0.0, 0.25, 4);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.25f);
  EXPECT_EQ(out[2], 0.5f);
  EXPECT_EQ(out[3], 0.75f);
  EXPECT_EQ(next, 1.0);
  // The next block takes the fraction of 1.0: it starts again at 0.
  zkernel::RenderPhasor(out, next, 0.25, 1);
  EXPECT_EQ(out[0], 0.0f);

  // A negative phase wraps into the period.
  zkernel::RenderPhasor(out, -0.25, 0.0, 1);
  EXPECT_NEAR(out[0], 0.75f, 1e-7);

  // Whole increments convert to 0: the phase stands still.
  for (double increment : {1.0, 2.0, -3.0}) {
    zkernel::RenderPhasor(out, 0.4, increment, 8);
    for (float v : out) EXPECT_EQ(v, out[0]) << increment;
  }

  // No samples: the converted start phase comes back, in single precision.
  EXPECT_EQ(zkernel::RenderPhasor(out, 0.3, 0.1, 0), static_cast<double>(static_cast<float>(RefFixed(0.3)) * 0x1p-32f));
  EXPECT_EQ(zkernel::RenderPhasor(out, 0.3, 0.1, -2),
            static_cast<double>(static_cast<float>(RefFixed(0.3)) * 0x1p-32f));
}

float RefOscLinear(const Table& t, uint32_t p) {
  const int32_t k = static_cast<int32_t>(p >> 19);
  const float f = static_cast<float>(p & 0x7FFFFu) * 0x1p-19f;
  return t.at(k) + (t.at(k + 1) - t.at(k)) * f;
}

float RefOscCubic(const Table& t, uint32_t p) {
  const int32_t k = static_cast<int32_t>(p >> 19);
  const float f = static_cast<float>(p & 0x7FFFFu) * 0x1p-19f;
  return Cubic(Wrapped(t, k - 1), t.at(k), Wrapped(t, k + 1), Wrapped(t, k + 2), f);
}

using OscillatorSlot = decltype(zkernel::RenderWavetableOscillatorLinear);

struct OscillatorCase {
  const char* name;
  const OscillatorSlot* slot;
  float (*reference)(const Table&, uint32_t);
};

const OscillatorCase kOscillators[] = {
    {"linear", &zkernel::RenderWavetableOscillatorLinear, RefOscLinear},
    {"cubic", &zkernel::RenderWavetableOscillatorCubic, RefOscCubic},
};

TEST(WavetableKernelsTest, OscillatorsMatchTheAccumulatorAtEveryLength) {
  const Table table = RandomTable(true, 31);
  struct Start {
    double phase;
    double increment;
  };
  // 0.9999 crosses the end of the table within the first groups.
  const Start starts[] = {{0.0, 0.001}, {0.31, 0.0123}, {-0.2, 0.4}, {0.9999, 0.00002}, {0.5, -0.07}};
  for (const OscillatorCase& c : kOscillators) {
    ForEachBuild(*c.slot, [&](auto build, const char* tier) {
      for (const Start& s : starts) {
        for (int32_t n : kLengths) {
          Guarded<float> out(n);
          const double next = build(table.ref(), out.data(), s.phase, s.increment, n);
          ASSERT_TRUE(out.Intact());
          uint32_t p = RefFixed(s.phase);
          for (int32_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i], c.reference(table, p)) << c.name << " " << tier << " n=" << n << " i=" << i;
            p += RefFixed(s.increment);
          }
          EXPECT_EQ(next, p * kToPeriods) << c.name << " " << tier << " n=" << n;
        }
      }
    });
  }
}

TEST(WavetableKernelsTest, OscillatorEdgeCases) {
  const Table table = RandomTable(true, 37);
  float out[4];
  // Near the end of a cyclic table the linear oscillator blends the last
  // sample with sample 0 (through the guard 8192).
  zkernel::RenderWavetableOscillatorLinear(table.ref(), out, 0.9999, 0.0, 1);
  const uint32_t p = RefFixed(0.9999);
  ASSERT_EQ(p >> 19, 8191u);
  const float f = static_cast<float>(p & 0x7FFFFu) * 0x1p-19f;
  EXPECT_EQ(out[0], table.at(8191) + (table.at(0) - table.at(8191)) * f);

  // No samples: the converted start phase in double.
  for (const OscillatorCase& c : kOscillators)
    EXPECT_EQ((*c.slot)(table.ref(), out, 0.3, 0.1, 0), RefFixed(0.3) * kToPeriods) << c.name;

  // Consecutive blocks continue where the last one stopped (the returned
  // phase may lose one step of 2^-32 in the round trip).
  for (const OscillatorCase& c : kOscillators) {
    std::vector<float> whole(40);
    std::vector<float> parts(40);
    (*c.slot)(table.ref(), whole.data(), 0.1, 0.0137, 40);
    double phase = 0.1;
    for (int32_t first = 0; first < 40; first += 13)
      phase = (*c.slot)(table.ref(), parts.data() + first, phase, 0.0137, std::min(13, 40 - first));
    for (int32_t i = 0; i < 40; ++i) EXPECT_NEAR(parts[i], whole[i], 1e-5) << c.name << " i=" << i;
  }
}

TEST(WavetableKernelsTest, CubicOscillatorOnATableThatMustNotWrap) {
  // Groups of four take the neighbours modulo 8192, the single samples the
  // guards: at sample 8191 the group sees sample 0 ahead, a single sample
  // the repeated edge.
  const Table table([](int32_t k) { return static_cast<float>(k) / kSize; }, false);
  auto fraction = [](double phase) { return static_cast<float>(RefFixed(phase) & 0x7FFFFu) * 0x1p-19f; };
  float out[5];
  const double nearEnd = 8191.5 / kSize;
  ASSERT_EQ(RefFixed(nearEnd) >> 19, 8191u);
  zkernel::RenderWavetableOscillatorCubic(table.ref(), out, nearEnd, 0.0, 5);
  EXPECT_EQ(out[0], Cubic(table.at(8190), table.at(8191), table.at(0), table.at(1), fraction(nearEnd)));
  EXPECT_EQ(out[4], Cubic(table.at(8190), table.at(8191), table.at(8192), table.at(8193), fraction(nearEnd)));
  EXPECT_NE(out[0], out[4]);
  const double nearStart = 0.5 / kSize;
  zkernel::RenderWavetableOscillatorCubic(table.ref(), out, nearStart, 0.0, 1);
  EXPECT_EQ(out[0], Cubic(table.at(-1), table.at(0), table.at(1), table.at(2), fraction(nearStart)));
}

}  // namespace

}  // namespace wavetable_kernels_test
