#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "tests/dsp/ZFencedWavetable.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace wide_wavetable_kernels_test {

namespace {

using kerneltest::FencedWavetable;
using kerneltest::Placed;
using Flush = FencedWavetable::Flush;

// Every group width of both wide builds and every rest: 16, 8 and 4 lanes,
// their sums, one short of and one past each.
constexpr int32_t kLengths[] = {0, -1, 1, 3, 4, 7, 8, 9, 11, 12, 15, 16, 17, 27, 28, 31, 32, 33, 1000};
constexpr int32_t kOffsets[] = {1, 3};

float Smooth(int32_t k) {
  const double w = 6.283185307179586 * k / kWavetableLength;
  return static_cast<float>(std::sin(w) + 0.3 * std::sin(3.0 * w + 1.0));
}

// Phases in [0, 1] with the exact ends and the largest float below 1 at
// indices that land in the lanes and in the rest alike.
std::vector<float> Phases(int32_t n, uint32_t seed) {
  std::vector<float> phases = kerneltest::Random<float>(n, seed, 0.0f, 1.0f);
  const float ends[] = {0.0f, 1.0f, 0.99999994f, 0.5f, 1.0f / 8192.0f};
  for (int32_t i = 0; i < n; i += 5) phases[i] = ends[(i / 5) % 5];
  return phases;
}

bool SameBits(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs f(tier, name) for the wide builds this processor runs.
template <typename F>
void ForEachWideTier(F f) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* name) {
    if (tier != ZCpuTier::SSE) f(tier, name);
  });
}

using ReadSlot = decltype(zkernel::WavetableReadLinear);
using OscillatorSlot = decltype(zkernel::RenderWavetableOscillatorLinear);

struct ReadCase {
  const char* name;
  const ReadSlot* slot;
};
const ReadCase kReads[] = {{"linear", &zkernel::WavetableReadLinear}, {"cubic", &zkernel::WavetableReadCubic}};

struct OscillatorCase {
  const char* name;
  const OscillatorSlot* slot;
};
const OscillatorCase kOscillators[] = {{"linear", &zkernel::RenderWavetableOscillatorLinear},
                                       {"cubic", &zkernel::RenderWavetableOscillatorCubic}};

TEST(WideWavetableKernels, ReadsGiveTheSseBuildsBitsAtEveryLengthAndPlacement) {
  const FencedWavetable table(Flush::kEnd, Smooth);
  ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
    for (const ReadCase& c : kReads) {
      for (int32_t n : kLengths) {
        for (int32_t offset : kOffsets) {
          const std::vector<float> phases = Phases(n, 10 + n);
          Placed<float> in(n, offset, phases);
          Placed<float> expected(n, offset, std::vector<float>(phases.size(), 0.0f));
          Placed<float> out(n, offset, std::vector<float>(phases.size(), 0.0f));
          Placed<float> inPlace(n, offset, phases);
          kerneltest::Build(*c.slot, ZCpuTier::SSE)(table.ref(), expected.data(), in.data(), n);
          kerneltest::Build(*c.slot, tier)(table.ref(), out.data(), in.data(), n);
          kerneltest::Build(*c.slot, tier)(table.ref(), inPlace.data(), inPlace.data(), n);
          ASSERT_TRUE(out.Intact() && inPlace.Intact()) << c.name << " " << tierName << " n=" << n;
          for (int32_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(SameBits(out[i], expected[i]))
                << c.name << " " << tierName << " n=" << n << " offset=" << offset << " i=" << i << " x=" << phases[i];
            ASSERT_TRUE(SameBits(inPlace[i], expected[i])) << c.name << " in place, " << tierName << " n=" << n;
          }
        }
      }
    }
  });
}

// Phases outside the period and non-finite ones, cycled so that each meets
// every lane position and the one-at-a-time rest.
std::vector<float> OutsidePhases(int32_t n) {
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            -0.5f,
                            1.5f,
                            1.0f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            1e30f,
                            -1e-45f,
                            0.99999994f,
                            2147483648.0f,
                            -1.0f};
  std::vector<float> phases(n > 0 ? n : 0);
  for (int32_t i = 0; i < n; ++i) phases[i] = specials[i % 12];
  return phases;
}

TEST(WideWavetableKernels, OutsideAndNonFinitePhasesReadNothingOutsideTheGuardedTable) {
  // The table sits flush against an inaccessible page on either side: a
  // read one sample past a guard faults. Every build must also agree with
  // the SSE build's value (NaN where it gives NaN).
  for (Flush flush : {Flush::kEnd, Flush::kStart}) {
    const FencedWavetable table(flush, Smooth);
    for (const ReadCase& c : kReads) {
      for (int32_t n : {1, 3, 4, 12, 16, 28, 33, 1000}) {
        const std::vector<float> phases = OutsidePhases(n);
        std::vector<float> expected(n);
        kerneltest::Build(*c.slot, ZCpuTier::SSE)(table.ref(), expected.data(), phases.data(), n);
        kerneltest::ForEachBuild(*c.slot, [&](ReadSlot::Function build, const char* tierName) {
          std::vector<float> out(n);
          build(table.ref(), out.data(), phases.data(), n);
          for (int32_t i = 0; i < n; ++i)
            ASSERT_TRUE(SameBits(out[i], expected[i])) << c.name << " " << tierName << " x=" << phases[i];
        });
      }
    }
  }
}

// Start phases and increments in periods: the accumulator's edges (-3e-10
// converts to 2^32 - 1, -0.75 to 2^32 - 3221225471), whole increments that
// stand still, backward and large ones.
constexpr double kStarts[] = {0.0, 0.25, -0.75, 1.25, 0.999999, -3e-10, 7.5};
constexpr double kIncrements[] = {0.125, 440.0 / 48000.0, -0.0137, 1.0, 0.999, 3e-10, -2.5};

TEST(WideWavetableKernels, PhaseRampAndOscillatorsGiveTheSseBuildsBitsAndPhase) {
  // The oscillators read through the guards 8192 and 8193 (and -1) on the
  // table's fences, so a neighbour taken one past them faults.
  const FencedWavetable high(Flush::kEnd, Smooth);
  const FencedWavetable low(Flush::kStart, Smooth);
  ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
    for (int32_t n : kLengths) {
      for (double start : kStarts) {
        for (double increment : kIncrements) {
          SCOPED_TRACE(testing::Message() << tierName << " n=" << n << " start=" << start << " inc=" << increment);
          const std::vector<float> fill(n > 0 ? n : 0, -7.0f);
          Placed<float> expected(n, 1, fill);
          Placed<float> out(n, 3, fill);
          const double expectedNext =
              kerneltest::Build(zkernel::RenderPhasor, ZCpuTier::SSE)(expected.data(), start, increment, n);
          ASSERT_EQ(kerneltest::Build(zkernel::RenderPhasor, tier)(out.data(), start, increment, n), expectedNext)
              << "ramp";
          ASSERT_TRUE(out.Intact());
          for (int32_t i = 0; i < out.size(); ++i) ASSERT_TRUE(SameBits(out[i], expected[i])) << "ramp i=" << i;
          for (const OscillatorCase& c : kOscillators) {
            for (const FencedWavetable* table : {&high, &low}) {
              const double next =
                  kerneltest::Build(*c.slot, ZCpuTier::SSE)(table->ref(), expected.data(), start, increment, n);
              ASSERT_EQ(kerneltest::Build(*c.slot, tier)(table->ref(), out.data(), start, increment, n), next)
                  << c.name;
              ASSERT_TRUE(out.Intact());
              for (int32_t i = 0; i < out.size(); ++i)
                ASSERT_TRUE(SameBits(out[i], expected[i])) << c.name << " i=" << i;
            }
          }
        }
      }
    }
  });
}

TEST(WideWavetableKernels, AccumulatorEdgesInEveryBuild) {
  const FencedWavetable table(Flush::kEnd, Smooth);
  kerneltest::ForEachBuild(zkernel::RenderPhasor, [&](auto build, const char* tierName) {
    // 2^32 - 1 is the last step of the period: the ramp writes 1.0 in the
    // lanes and one at a time alike, and the returned phase is 1.0 too
    // (its fraction 0 starts the next call).
    for (int32_t n : {1, 4, 8, 16}) {
      std::vector<float> out(n);
      EXPECT_EQ(build(out.data(), -3e-10, 0.0, n), 1.0) << tierName;
      for (float v : out) EXPECT_EQ(v, 1.0f) << tierName << " n=" << n;
    }
    // A count of zero writes nothing and returns the converted start.
    float untouched = -7.0f;
    EXPECT_EQ(build(&untouched, 0.25, 0.125, 0), static_cast<double>(static_cast<float>(1073741823u) * 0x1p-32f));
    EXPECT_EQ(untouched, -7.0f);
  });
  for (const OscillatorCase& c : kOscillators) {
    kerneltest::ForEachBuild(*c.slot, [&](auto build, const char* tierName) {
      // At 2^32 - 1 the linear oscillator reads sample 8191 and the guard
      // 8192 (sample 0) on both roads.
      for (int32_t n : {1, 16}) {
        std::vector<float> out(n);
        build(table.ref(), out.data(), -3e-10, 0.0, n);
        const float a = table.samples()[8191];
        const float b = table.samples()[8192];
        const float f = static_cast<float>(0x7FFFF) * 0x1p-19f;
        if (c.slot == &zkernel::RenderWavetableOscillatorLinear) {
          EXPECT_EQ(out[0], a + (b - a) * f) << tierName;
        }
        for (float v : out) EXPECT_EQ(v, out[0]) << c.name << " " << tierName;
      }
    });
  }
}

// Distance of two phases in periods, across the wrap.
double PhaseDistance(double a, double b) {
  const double d = std::fabs((a - std::floor(a)) - (b - std::floor(b)));
  return std::min(d, 1.0 - d);
}

TEST(WideWavetableKernels, CallsOfSevenWithThePhaseCarriedFollowTheSseBuildAndTheLongCall) {
  // 48000 samples at 440 Hz in one call and in 6858 calls of up to 7, each
  // starting from the phase the last returned. Every build's chain gives
  // the SSE build's chain bit for bit. The carried double goes back into
  // the accumulator by truncation (the SSE build's conversion), so each
  // call may lose one step of 2^-32 period against the one long call (the
  // ramp, which returns its phase in single precision, up to 2^-24): the
  // chain stays within that of the long call, in its phase and its
  // samples (slope times phase).
  const FencedWavetable table(Flush::kEnd, Smooth);
  const int32_t n = 48000;
  const int32_t calls = (n + 6) / 7;
  const double increment = 440.0 / 48000.0;
  const double slope = 2.0 * 3.141592653589793 * 1.9;  // of Smooth, per period
  for (const OscillatorCase& c : kOscillators) {
    auto chain = [&](OscillatorSlot::Function build, std::vector<float>& out) {
      double phase = 0.1;
      for (int32_t i = 0; i < n; i += 7) phase = build(table.ref(), out.data() + i, phase, increment, std::min(7, n - i));
      return phase;
    };
    std::vector<float> whole(n), sse(n);
    const double end = kerneltest::Build(*c.slot, ZCpuTier::SSE)(table.ref(), whole.data(), 0.1, increment, n);
    const double sseEnd = chain(kerneltest::Build(*c.slot, ZCpuTier::SSE), sse);
    const double drift = calls * 0x1p-32;
    EXPECT_LE(PhaseDistance(sseEnd, end), drift) << c.name;
    for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(sse[i], whole[i], slope * drift + 1e-6) << c.name << " i=" << i;
    ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
      std::vector<float> pieces(n);
      EXPECT_EQ(chain(kerneltest::Build(*c.slot, tier), pieces), sseEnd) << c.name << " " << tierName;
      for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(pieces[i], sse[i])) << c.name << " " << tierName << " i=" << i;
    });
  }
  auto ramp = [&](decltype(zkernel::RenderPhasor)::Function build, std::vector<float>& out) {
    double phase = 0.1;
    for (int32_t i = 0; i < n; i += 7) phase = build(out.data() + i, phase, increment, std::min(7, n - i));
    return phase;
  };
  std::vector<float> whole(n), sse(n);
  const double end = kerneltest::Build(zkernel::RenderPhasor, ZCpuTier::SSE)(whole.data(), 0.1, increment, n);
  const double sseEnd = ramp(kerneltest::Build(zkernel::RenderPhasor, ZCpuTier::SSE), sse);
  const double drift = calls * 0x1p-24;
  EXPECT_LE(PhaseDistance(sseEnd, end), drift);
  for (int32_t i = 0; i < n; ++i) ASSERT_LE(PhaseDistance(sse[i], whole[i]), drift + 1e-7) << "ramp i=" << i;
  ForEachWideTier([&](ZCpuTier tier, const char* tierName) {
    std::vector<float> pieces(n);
    EXPECT_EQ(ramp(kerneltest::Build(zkernel::RenderPhasor, tier), pieces), sseEnd) << tierName;
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(SameBits(pieces[i], sse[i])) << "ramp " << tierName << " i=" << i;
  });
}

template <class Slot>
void ExpectThreeBuilds(const Slot& slot) {
  EXPECT_NE(slot.Build(ZCpuTier::AVX2), slot.Build(ZCpuTier::SSE));
  EXPECT_NE(slot.Build(ZCpuTier::AVX512), slot.Build(ZCpuTier::AVX2));
  EXPECT_NE(slot.Build(ZCpuTier::AVX512), slot.Build(ZCpuTier::SSE));
}

TEST(WideWavetableKernels, SlotsZeroToThirtyThreeInstallTheBuildOfTheLevel) {
  // The first call of each slot installs the build of the processor's
  // level (SOLMERION_KERNEL_LEVEL caps it): SSE up to level 7, AVX2 at
  // level 8, AVX-512 at level 9; each slot has three builds of its own.
  zkernel::ResetAllKernelSlots();
  const ZCpuTier tier = KernelTierForLevel(GetCpuFeatureLevel());
  const FencedWavetable table(Flush::kEnd, Smooth);
  float out[4] = {};
  const float phases[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  const float param = 0.5f;
  zkernel::WavetableReadLinear(table.ref(), out, phases, 4);
  zkernel::WavetableReadCubic(table.ref(), out, phases, 4);
  zkernel::RenderPhasor(out, 0.0, 0.1, 4);
  zkernel::RenderWavetableOscillatorLinear(table.ref(), out, 0.0, 0.1, 4);
  zkernel::RenderWavetableOscillatorCubic(table.ref(), out, 0.0, 0.1, 4);
  EXPECT_EQ(zkernel::WavetableReadLinear.Current(), zkernel::WavetableReadLinear.Build(tier));
  EXPECT_EQ(zkernel::WavetableReadCubic.Current(), zkernel::WavetableReadCubic.Build(tier));
  EXPECT_EQ(zkernel::RenderPhasor.Current(), zkernel::RenderPhasor.Build(tier));
  EXPECT_EQ(zkernel::RenderWavetableOscillatorLinear.Current(), zkernel::RenderWavetableOscillatorLinear.Build(tier));
  EXPECT_EQ(zkernel::RenderWavetableOscillatorCubic.Current(), zkernel::RenderWavetableOscillatorCubic.Build(tier));
  for (int32_t type = 1; type <= zkernel::kShapeTypeCount; ++type) {
    const zkernel::ShapeKernelSlot& slot = *zkernel::ShapeKernelForType(type);
    slot(table.ref(), out, phases, &param, 30, 4, false);
    EXPECT_EQ(slot.Current(), slot.Build(tier)) << type;
    ExpectThreeBuilds(slot);
  }
  ExpectThreeBuilds(zkernel::WavetableReadLinear);
  ExpectThreeBuilds(zkernel::WavetableReadCubic);
  ExpectThreeBuilds(zkernel::RenderPhasor);
  ExpectThreeBuilds(zkernel::RenderWavetableOscillatorLinear);
  ExpectThreeBuilds(zkernel::RenderWavetableOscillatorCubic);
  zkernel::ResetAllKernelSlots();
}

}  // namespace

}  // namespace wide_wavetable_kernels_test
