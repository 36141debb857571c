#include "dsp/kernels/ZElementwiseKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorStats.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace elementwise_kernels_test {

namespace {

using kerneltest::ForEachBuild;
using kerneltest::Guarded;
using kerneltest::kLengths;
using kerneltest::Random;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr ZCpuTier kTiers[] = {ZCpuTier::SSE, ZCpuTier::AVX2, ZCpuTier::AVX512};

uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The SSE build is the reference and must match the formula to the bit;
// the wider builds may fuse a multiply and an add.
void ExpectResult(ZCpuTier tier, float expected, float actual, int32_t i) {
  if (tier == ZCpuTier::SSE) {
    EXPECT_EQ(Bits(expected), Bits(actual)) << "i=" << i << " expected " << expected << " got " << actual;
  } else {
    EXPECT_NEAR(expected, actual, 4e-6f * (1.0f + std::fabs(expected))) << "i=" << i;
  }
}

// One kernel of the shape dst[i] = f(dst[i]?, s0[i], s1[i], ...): how to
// call it through a build, and the formula written out for one element.
struct MapCase {
  const char* name;
  int sources;    // read-only arrays after dst, in call order
  bool readsDst;  // dst[i] is an input of the formula too
  std::function<void(ZCpuTier, float* dst, const std::array<const float*, 4>& s, int32_t n)> call;
  std::function<float(float d, const std::array<float, 4>& s)> formula;
};

const MapCase kMapCases[] = {
    {"NegateInPlace", 0, true,
     [](ZCpuTier t, float* d, auto&, int32_t n) { kerneltest::Build(zkernel::NegateInPlace, t)(d, n); },
     [](float d, auto&) { return -d; }},
    {"FractionalPart", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) { kerneltest::Build(zkernel::FractionalPart, t)(d, s[0], n); },
     [](float, auto& s) { return s[0] - std::floor(s[0]); }},
    {"SubtractFromConstant", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::SubtractFromConstant, t)(d, s[0], n, 0.3f);
     },
     [](float, auto& s) { return 0.3f - s[0]; }},
    {"ClampRange", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::ClampRange, t)(d, s[0], n, -0.5f, 0.25f);
     },
     [](float, auto& s) { return std::max(std::min(s[0], 0.25f), -0.5f); }},
    {"AddScaled", 1, true,
     [](ZCpuTier t, float* d, auto& s, int32_t n) { kerneltest::Build(zkernel::AddScaled, t)(d, s[0], n, -0.37f); },
     [](float d, auto& s) { return d + s[0] * -0.37f; }},
    {"OffsetThenScale", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::OffsetThenScale, t)(d, s[0], n, 0.1f, 3.3f);
     },
     [](float, auto& s) { return (s[0] + 0.1f) * 3.3f; }},
    {"OffsetScaleClamp", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::OffsetScaleClamp, t)(d, s[0], n, 0.1f, 3.3f, -1.0f, 2.0f);
     },
     [](float, auto& s) { return std::max(std::min((s[0] + 0.1f) * 3.3f, 2.0f), -1.0f); }},
    {"ScaleAndOffset", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::ScaleAndOffset, t)(d, s[0], n, 3.3f, 0.1f);
     },
     [](float, auto& s) { return s[0] * 3.3f + 0.1f; }},
    {"MultiplyScaled", 2, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::MultiplyScaled, t)(d, s[0], s[1], n, 1.7f);
     },
     [](float, auto& s) { return (s[0] * 1.7f) * s[1]; }},
    {"AddMultipliedScaled", 2, true,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::AddMultipliedScaled, t)(d, s[0], s[1], n, 1.7f);
     },
     [](float d, auto& s) { return d + (s[0] * 1.7f) * s[1]; }},
    {"WeightedSum", 2, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::WeightedSum, t)(d, s[0], s[1], n, 0.7f, -1.3f);
     },
     [](float, auto& s) { return s[0] * 0.7f + s[1] * -1.3f; }},
    {"MixInto", 1, true,
     [](ZCpuTier t, float* d, auto& s, int32_t n) { kerneltest::Build(zkernel::MixInto, t)(d, s[0], n, 0.9f, 0.45f); },
     [](float d, auto& s) { return d * 0.9f + s[0] * 0.45f; }},
    {"MixIntoWeighted", 3, true,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::MixIntoWeighted, t)(d, s[0], n, s[1], s[2]);
     },
     [](float d, auto& s) { return d * s[1] + s[0] * s[2]; }},
    {"InterpolateArrays", 3, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) {
       kerneltest::Build(zkernel::InterpolateArrays, t)(d, s[0], s[1], n, s[2]);
     },
     [](float, auto& s) { return (s[1] - s[0]) * s[2] + s[0]; }},
    {"RaiseToFourth", 1, false,
     [](ZCpuTier t, float* d, auto& s, int32_t n) { kerneltest::Build(zkernel::RaiseToFourth, t)(d, s[0], n); },
     [](float, auto& s) { return (s[0] * s[0]) * (s[0] * s[0]); }},
};

// Runs one case at length n with dst either its own array or the very
// array of source `aliased` (-1: none), and checks every element and the
// guard cells.
void RunMapCase(const MapCase& c, ZCpuTier tier, int32_t n, int aliased) {
  std::vector<std::vector<float>> values;
  for (int k = 0; k < c.sources; ++k) values.push_back(Random<float>(n, 100 + k, -3.0f, 3.0f));
  const auto initial = Random<float>(n, 99, -3.0f, 3.0f);

  std::vector<Guarded<float>> sources;
  for (int k = 0; k < c.sources; ++k) sources.emplace_back(n, values[k]);
  Guarded<float> own(n, initial);
  float* dst = aliased < 0 ? own.data() : sources[aliased].data();
  const std::vector<float>& before = aliased < 0 ? initial : values[aliased];

  std::array<const float*, 4> s{};
  for (int k = 0; k < c.sources; ++k) s[k] = sources[k].data();
  c.call(tier, dst, s, n);

  EXPECT_TRUE(own.Intact());
  for (auto& g : sources) EXPECT_TRUE(g.Intact());
  for (int32_t i = 0; i < n; ++i) {
    std::array<float, 4> at{};
    for (int k = 0; k < c.sources; ++k) at[k] = values[k][i];
    ExpectResult(tier, c.formula(before[i], at), dst[i], i);
  }
  // Sources that are not the destination are never written.
  for (int k = 0; k < c.sources; ++k) {
    if (k != aliased) {
      EXPECT_EQ(sources[k].Values(), values[k]) << "source " << k;
    }
  }
}

TEST(ElementwiseKernelsTest, EveryElementFollowsTheFormula) {
  for (const MapCase& c : kMapCases) {
    for (const ZCpuTier tier : kTiers) {
      if (!kerneltest::ProgramRuns(tier)) continue;
      for (const int32_t n : kLengths) {
        SCOPED_TRACE(testing::Message() << c.name << " tier=" << static_cast<int>(tier) << " n=" << n);
        RunMapCase(c, tier, n, -1);
      }
    }
  }
}

TEST(ElementwiseKernelsTest, DestinationMayBeAnyOfTheSources) {
  for (const MapCase& c : kMapCases) {
    for (int aliased = 0; aliased < c.sources; ++aliased) {
      for (const int32_t n : {1, 9, 33}) {
        SCOPED_TRACE(testing::Message() << c.name << " dst=source " << aliased << " n=" << n);
        RunMapCase(c, ZCpuTier::SSE, n, aliased);
      }
    }
  }
}

TEST(ElementwiseKernelsTest, SlotsDispatchToABuildThatComputesTheSame) {
  const auto src = Random<float>(17, 7);
  std::vector<float> viaSlot(17, 1.0f);
  std::vector<float> viaBuild(17, 1.0f);
  zkernel::AddScaled(viaSlot.data(), src.data(), 17, 0.5f);
  EXPECT_NE(zkernel::AddScaled.Current(), zkernel::AddScaled.Dispatcher());
  kerneltest::Build(zkernel::AddScaled, ZCpuTier::SSE)(viaBuild.data(), src.data(), 17, 0.5f);
  EXPECT_EQ(viaSlot, viaBuild);
}

TEST(ElementwiseKernelsTest, AddScaledInPlaceByOneDoubles) {
  for (const int32_t n : kLengths) {
    const auto values = Random<float>(n, 3);
    Guarded<float> data(n, values);
    zkernel::AddScaled(data.data(), data.data(), n, 1.0f);
    EXPECT_TRUE(data.Intact());
    for (int32_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], 2.0f * values[i]) << i;
  }
}

// The threshold test at every position that the vector part and the
// remainder can see, with the rules for the exact threshold and NaN.
TEST(ElementwiseKernelsTest, AnyAbsAtLeast) {
  struct Case {
    const char* what;
    std::vector<float> x;
    float threshold;
    bool expected;
  };
  const Case cases[] = {
      {"negative sample exactly at the threshold", {0.0f, -1e-8f, 0.0f}, 1e-8f, true},
      {"NaN never counts", {kNaN, 0.0f}, 0.5f, false},
      {"NaN threshold", {1.0f, -2.0f, 3.0f}, kNaN, false},
      {"all below", {0.1f, -0.2f, 0.3f}, 0.5f, false},
      {"infinity counts", {0.0f, -std::numeric_limits<float>::infinity()}, 1e30f, true},
      {"zero threshold counts zero", {0.0f}, 0.0f, true},
      {"empty", {}, 0.0f, false},
  };
  for (const Case& c : cases) {
    ForEachBuild(zkernel::AnyAbsAtLeast, [&](auto build, const char* name) {
      EXPECT_EQ(build(c.x.data(), static_cast<int32_t>(c.x.size()), c.threshold), c.expected) << c.what << " " << name;
    });
  }
  for (const int32_t n : kLengths) {
    // The guard cells beyond the count are loud; only counted samples may answer.
    EXPECT_EQ(zkernel::AnyAbsAtLeast(Guarded<float>(n, 5.0f).data(), n, 1.0f), n > 0) << n;
    if (n <= 0) continue;
    for (int32_t hit = 0; hit < n; ++hit) {
      ForEachBuild(zkernel::AnyAbsAtLeast, [&](auto build, const char* name) {
        Guarded<float> x(n, 0.25f);
        x[hit] = (hit % 2) ? -0.5f : 0.5f;
        EXPECT_TRUE(build(x.data(), n, 0.5f)) << name << " n=" << n << " hit=" << hit;
        x[hit] = kNaN;
        EXPECT_FALSE(build(x.data(), n, 0.5f)) << name << " n=" << n << " NaN at " << hit;
        // A hit past the count is not seen.
        EXPECT_FALSE(build(x.data(), hit, 0.5f)) << name;
      });
    }
  }
}

// The OR of two arrays' bits: each bit of every element of either array,
// at every position the wide steps, the step of 8 and the remainder can
// see, reaches the result; the guard cells beyond the count (the marker's
// bits) never do.
TEST(ElementwiseKernelsTest, BitwiseOrPairSeesEveryCountedBitAndNoOther) {
  for (const int32_t n : {-5, 0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 33}) {
    ForEachBuild(zkernel::BitwiseOrPair, [&](auto build, const char* name) {
      Guarded<float> a(n), b(n);
      EXPECT_EQ(build(a.data(), b.data(), n), 0u) << name << " n=" << n;
      for (int32_t at = 0; at < n; ++at)
        for (const bool inB : {false, true}) {
          const uint32_t bit = 1u << ((at * 7 + (inB ? 3 : 0)) % 32);
          float value;
          std::memcpy(&value, &bit, sizeof value);
          (inB ? b : a)[at] = value;
          EXPECT_EQ(build(a.data(), b.data(), n), bit) << name << " n=" << n << " at " << at << (inB ? " in b" : "");
          (inB ? b : a)[at] = 0.0f;
        }
    });
  }
  // Mixed bits, NaN and infinity among them, against the scalar OR.
  std::vector<float> a(1027), b(1027);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = 0.001f * static_cast<float>(i % 97) - 0.03f;
    b[i] = i % 251 == 7 ? kNaN : i == 600 ? -std::numeric_limits<float>::infinity() : 1e-3f * static_cast<float>(i);
  }
  for (const int32_t n : {1027, 512, 32, 9}) {
    uint32_t expected = 0;
    for (int32_t i = 0; i < n; ++i) {
      uint32_t x, y;
      std::memcpy(&x, &a[static_cast<size_t>(i)], sizeof x);
      std::memcpy(&y, &b[static_cast<size_t>(i)], sizeof y);
      expected |= x | y;
    }
    ForEachBuild(zkernel::BitwiseOrPair,
                 [&](auto build, const char* name) { EXPECT_EQ(build(a.data(), b.data(), n), expected) << name << n; });
  }
}

// The pair's peak: every build gives the vector library's pair pass bit
// for bit. A lone largest magnitude at each position of either array, at
// counts that end in each of the wide step, the step of 16 and the
// remainder, must reach the result, and the guard cells beyond the count
// never; a NaN never wins, an infinity does, denormals and negative zero
// count as magnitudes.
TEST(ElementwiseKernelsTest, MaxAbsPairFindsThePeakAsTheVectorLibraryDoes) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const int32_t n : {-3, 0, 1, 7, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65}) {
    ForEachBuild(zkernel::MaxAbsPair, [&](auto build, const char* name) {
      Guarded<float> a(n), b(n);
      EXPECT_EQ(Bits(build(a.data(), b.data(), n)), Bits(0.0f)) << name << " n=" << n;
      for (int32_t i = 0; i < n; ++i) {
        a[i] = 0.25f * static_cast<float>(i % 3) - 0.25f;
        b[i] = -0.125f * static_cast<float>(i % 5);
      }
      for (int32_t at = 0; at < n; ++at)
        for (const bool inB : {false, true}) {
          float& cell = (inB ? b : a)[at];
          const float kept = cell;
          cell = at % 2 == 0 ? -3.5f : 3.5f;
          EXPECT_EQ(build(a.data(), b.data(), n), 3.5f) << name << " n=" << n << " at " << at << (inB ? " in b" : "");
          cell = kept;
        }
    });
  }
  const float denormal = std::numeric_limits<float>::denorm_min();
  struct Case {
    const char* what;
    std::vector<float> a, b;
  };
  const std::vector<Case> cases = {
      {"NaN beside smaller values", {kNaN, 0.5f, -kNaN}, {0.25f, kNaN, -0.75f}},
      {"infinity", {1.0f, -inf, 2.0f}, {kNaN, 3.0f, 4.0f}},
      {"only NaN", {kNaN, -kNaN}, {kNaN, kNaN}},
      {"denormals and negative zero", {-0.0f, denormal, -0.0f}, {-denormal, 0.0f, -0.0f}},
  };
  for (const Case& c : cases)
    for (const int32_t repeat : {1, 6, 11, 40}) {
      // The case's values spread over a longer block, so that the wide
      // steps and the remainder each meet them.
      std::vector<float> a, b;
      for (int32_t r = 0; r < repeat; ++r) {
        a.insert(a.end(), c.a.begin(), c.a.end());
        b.insert(b.end(), c.b.begin(), c.b.end());
      }
      const int32_t n = static_cast<int32_t>(a.size());
      const float expected = zvec::MaxAbs(a.data(), b.data(), n);
      ForEachBuild(zkernel::MaxAbsPair, [&](auto build, const char* name) {
        EXPECT_EQ(Bits(build(a.data(), b.data(), n)), Bits(expected)) << name << " " << c.what << " n=" << n;
      });
    }
  // Mixed values against the vector library's pass at the block lengths
  // hosts send.
  std::vector<float> a(1027), b(1027);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = std::sin(0.37f * static_cast<float>(i)) * (1.0f + 0.001f * static_cast<float>(i % 401));
    b[i] = i % 251 == 7 ? kNaN : std::cos(0.11f * static_cast<float>(i)) * 0.9f;
  }
  for (const int32_t n : {1027, 512, 100, 32, 9})
    ForEachBuild(zkernel::MaxAbsPair, [&](auto build, const char* name) {
      EXPECT_EQ(Bits(build(a.data(), b.data(), n)), Bits(zvec::MaxAbs(a.data(), b.data(), n))) << name << " n=" << n;
    });
}

TEST(ElementwiseKernelsTest, NegateFlipsOnlyTheSignBit) {
  const uint32_t payloadNaN = 0x7fc12345u;
  float nan;
  std::memcpy(&nan, &payloadNaN, sizeof nan);
  // Nine values, so the vector part and the remainder both meet every kind.
  const std::vector<float> in = {0.0f, -0.0f, 1.5f, nan, -3.0f, 0.0f, -0.0f, 1.5f, nan};
  ForEachBuild(zkernel::NegateInPlace, [&](auto build, const char* name) {
    Guarded<float> x(9, in);
    build(x.data(), 9);
    EXPECT_TRUE(x.Intact());
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(Bits(x[i]), Bits(in[i]) ^ 0x80000000u) << name << " i=" << i;
  });
}

// The exchange is the three steps it stands for, bit for bit, in every
// build: the run's old samples move out unchanged (a signalling NaN too),
// and the block formed in the run is zvec::MultiplyConstant's product (the
// source's own bits at a gain of 1, where a multiply would quiet a
// signalling NaN), sign-flipped where asked; lengths reach each build's
// remainder and no array is written outside its elements.
TEST(ElementwiseKernelsTest, ExchangeScaledIsTheProductThenTheSignFlip) {
  const uint32_t signallingBits = 0x7f812345u;
  float signalling;
  std::memcpy(&signalling, &signallingBits, sizeof signalling);
  const float specials[] = {signalling, std::nanf(""), -0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1e-40f};
  for (const int32_t n : {37, 32, 9, 3}) {
    std::vector<float> src = Random<float>(n, 71u, -2.0f, 2.0f), run = Random<float>(n, 72u, -2.0f, 2.0f);
    for (int32_t i = 0; i < n; i += 5) src[static_cast<size_t>(i)] = specials[(i / 5) % 6];
    for (int32_t i = 2; i < n; i += 7) run[static_cast<size_t>(i)] = specials[(i / 7) % 6];
    for (const float gain : {0.70710677f, 1.0f})
      for (const bool negate : {false, true})
        ForEachBuild(zkernel::ExchangeScaled, [&](auto build, const char* name) {
          std::vector<float> formed(static_cast<size_t>(n));
          if (gain != 1.0f)
            zvec::MultiplyConstant(src.data(), gain, formed.data(), n);
          else
            formed = src;
          Guarded<float> ring(n, run), out(n), source(n, src);
          build(ring.data(), source.data(), out.data(), n, gain, negate);
          EXPECT_TRUE(ring.Intact() && out.Intact() && source.Intact()) << name;
          for (int32_t i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            EXPECT_EQ(Bits(out[i]), Bits(run[k])) << name << " n=" << n << " i=" << i;
            EXPECT_EQ(Bits(ring[i]), Bits(formed[k]) ^ (negate ? 0x80000000u : 0u))
                << name << " n=" << n << " gain " << gain << " negate " << negate << " i=" << i;
            EXPECT_EQ(Bits(source[i]), Bits(src[k])) << name;
          }
        });
  }
}

// The two-channel exchange: each channel's run and output the bits the same
// build's ExchangeScaled gives them, each with its own sign flip, at a gain
// and at unity, with two sources or one for both; signalling NaNs and the
// other specials in the sources and the rings.
TEST(ElementwiseKernelsTest, ExchangeScaledPairIsExchangeScaledOnEachChannel) {
  const uint32_t signallingBits = 0x7f812345u;
  float signalling;
  std::memcpy(&signalling, &signallingBits, sizeof signalling);
  const float specials[] = {signalling, std::nanf(""), -0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1e-40f};
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto pair = kerneltest::Build(zkernel::ExchangeScaledPair, tier);
    const auto one = kerneltest::Build(zkernel::ExchangeScaled, tier);
    for (const int32_t n : kLengths) {
      std::vector<std::vector<float>> v;  // src1, src2, run1, run2
      for (int k = 0; k < 4; ++k) {
        v.push_back(Random<float>(n, 80u + static_cast<uint32_t>(k), -2.0f, 2.0f));
        for (int32_t i = k; i < n; i += 5) v.back()[static_cast<size_t>(i)] = specials[(i / 5 + k) % 6];
      }
      for (const float gain : {0.70710677f, 1.0f})
        for (const int negates : {0, 1, 2, 3})
          for (const bool shared : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " gain=" << gain
                                            << " negates=" << negates << (shared ? " one source" : ""));
            const bool negate1 = (negates & 1) != 0, negate2 = (negates & 2) != 0;
            const std::vector<float>& src2 = shared ? v[0] : v[1];
            std::vector<float> run1(v[2]), run2(v[3]), out1(v[0].size()), out2(v[0].size());
            one(run1.data(), v[0].data(), out1.data(), n, gain, negate1);
            one(run2.data(), src2.data(), out2.data(), n, gain, negate2);
            Guarded<float> s1(n, v[0]), s2(n, src2), r1(n, v[2]), r2(n, v[3]), o1(n), o2(n);
            pair(r1.data(), r2.data(), s1.data(), shared ? s1.data() : s2.data(), o1.data(), o2.data(), n, gain,
                 negate1, negate2);
            EXPECT_TRUE(s1.Intact() && s2.Intact() && r1.Intact() && r2.Intact() && o1.Intact() && o2.Intact());
            for (int32_t i = 0; i < std::max(n, 0); ++i) {
              const size_t k = static_cast<size_t>(i);
              EXPECT_EQ(Bits(o1[i]), Bits(out1[k])) << "i=" << i;
              EXPECT_EQ(Bits(o2[i]), Bits(out2[k])) << "i=" << i;
              EXPECT_EQ(Bits(r1[i]), Bits(run1[k])) << "i=" << i;
              EXPECT_EQ(Bits(r2[i]), Bits(run2[k])) << "i=" << i;
            }
          }
    }
  }
}

TEST(ElementwiseKernelsTest, FractionalPartFloorsTowardMinusInfinity) {
  const std::vector<float> in = {2.75f, -0.25f, -3.0f, 0.0f, -0.0f, 7.5f, -7.5f, 1e-3f, -1e-3f};
  const std::vector<float> expected = {0.75f, 0.75f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 1e-3f, 1.0f - 1e-3f};
  for (const int32_t n : {3, 9}) {
    ForEachBuild(zkernel::FractionalPart, [&](auto build, const char* name) {
      Guarded<float> out(n);
      build(out.data(), in.data(), n);
      EXPECT_TRUE(out.Intact());
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(out[i], expected[i]) << name << " i=" << i;
        EXPECT_GE(out[i], 0.0f);
        EXPECT_LT(out[i], 1.0f);
      }
    });
  }
}

// The upper bound is taken first: NaN becomes hi on its way through, and
// crossed bounds give lo everywhere. Eleven values reach the remainder.
TEST(ElementwiseKernelsTest, ClampTakesTheUpperBoundFirst) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> in = {3e5f, -3e5f, kNaN, 0.5f, -0.0f, inf, -inf, 1e5f, -1e5f, kNaN, 42.0f};
  struct Case {
    float lo;
    float hi;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {-100000.0f, 100000.0f,
       {100000.0f, -100000.0f, 100000.0f, 0.5f, -0.0f, 100000.0f, -100000.0f, 1e5f, -1e5f, 100000.0f, 42.0f}},
      {1.0f, 0.0f, std::vector<float>(11, 1.0f)},
  };
  for (const Case& c : cases) {
    ForEachBuild(zkernel::ClampRange, [&](auto build, const char* name) {
      Guarded<float> out(11);
      build(out.data(), in.data(), 11, c.lo, c.hi);
      EXPECT_TRUE(out.Intact());
      for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(out[i], c.expected[i]) << name << " lo=" << c.lo << " i=" << i;
    });
  }
}

TEST(ElementwiseKernelsTest, OffsetScaleClampSendsNaNToTheLargerBound) {
  // (x + offset) * scale is NaN for NaN and for inf * 0; both leave as
  // max(hi, lo).
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> in = {kNaN, 1.0f, kNaN, 2.0f, kNaN, 3.0f, kNaN, 4.0f, kNaN};
  for (const auto& bounds : {std::pair{-1.0f, 2.0f}, std::pair{5.0f, 2.0f}}) {
    const float lo = bounds.first;
    const float hi = bounds.second;
    ForEachBuild(zkernel::OffsetScaleClamp, [&](auto build, const char* name) {
      Guarded<float> out(9);
      build(out.data(), in.data(), 9, 0.0f, 1.0f, lo, hi);
      for (int32_t i = 0; i < 9; i += 2) EXPECT_EQ(out[i], std::max(hi, lo)) << name << " i=" << i;
      build(out.data(), in.data() + 1, 1, inf, 0.0f, lo, hi);
      EXPECT_EQ(out[0], std::max(hi, lo)) << name;
    });
  }
}

// The two-output kernels: one product per element, the same one in both
// outputs, with either output allowed to be the source array.
TEST(ElementwiseKernelsTest, PairKernelsWriteTheSameProductTwice) {
  struct Case {
    const char* name;
    bool accumulates;
    bool twoSources;
    std::function<void(ZCpuTier, float*, float*, const float*, const float*, int32_t)> call;
  };
  const Case cases[] = {
      {"ScaleIntoPair", false, false,
       [](ZCpuTier t, float* o1, float* o2, const float* a, const float*, int32_t n) {
         kerneltest::Build(zkernel::ScaleIntoPair, t)(o1, o2, a, n, -0.3f);
       }},
      {"AddScaledIntoPair", true, false,
       [](ZCpuTier t, float* o1, float* o2, const float* a, const float*, int32_t n) {
         kerneltest::Build(zkernel::AddScaledIntoPair, t)(o1, o2, a, n, -0.3f);
       }},
      {"MultiplyIntoPair", false, true,
       [](ZCpuTier t, float* o1, float* o2, const float* a, const float* b, int32_t n) {
         kerneltest::Build(zkernel::MultiplyIntoPair, t)(o1, o2, a, b, n);
       }},
      {"AddMultipliedIntoPair", true, true,
       [](ZCpuTier t, float* o1, float* o2, const float* a, const float* b, int32_t n) {
         kerneltest::Build(zkernel::AddMultipliedIntoPair, t)(o1, o2, a, b, n);
       }},
  };
  for (const Case& c : cases) {
    for (const ZCpuTier tier : kTiers) {
      if (!kerneltest::ProgramRuns(tier)) continue;
      for (const int32_t n : {-5, 0, 1, 3, 4, 5, 7, 8, 9, 17, 33}) {
        // Which array out1 is: its own, or the first source.
        for (const bool out1IsSource : {false, true}) {
          SCOPED_TRACE(testing::Message() << c.name << " tier=" << static_cast<int>(tier) << " n=" << n
                                          << (out1IsSource ? " out1=a" : ""));
          const auto a = Random<float>(n, 51);
          const auto b = Random<float>(n, 52);
          const auto init1 = Random<float>(n, 53);
          const auto init2 = Random<float>(n, 54);
          Guarded<float> ga(n, a);
          Guarded<float> gb(n, b);
          Guarded<float> o1(n, init1);
          Guarded<float> o2(n, init2);
          float* out1 = out1IsSource ? ga.data() : o1.data();
          const std::vector<float>& before1 = out1IsSource ? a : init1;
          c.call(tier, out1, o2.data(), ga.data(), gb.data(), n);
          EXPECT_TRUE(ga.Intact() && gb.Intact() && o1.Intact() && o2.Intact());
          for (int32_t i = 0; i < std::max(n, 0); ++i) {
            const float product = c.twoSources ? a[i] * b[i] : a[i] * -0.3f;
            ExpectResult(tier, c.accumulates ? before1[i] + product : product, out1[i], i);
            ExpectResult(tier, c.accumulates ? init2[i] + product : product, o2[i], i);
          }
          EXPECT_EQ(gb.Values(), b);
        }
      }
    }
  }
}

// The two-channel weighted sum: each output the bits of the same build's
// WeightedSum on its own channel, with each output its own array, in place
// of its channel's a or b, or in place of the other channel's a (the four
// loads of an element come before its stores).
TEST(ElementwiseKernelsTest, WeightedSumPairIsWeightedSumOnEachChannel) {
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto pair = kerneltest::Build(zkernel::WeightedSumPair, tier);
    const auto one = kerneltest::Build(zkernel::WeightedSum, tier);
    for (const int32_t n : kLengths) {
      for (int where = 0; where < 4; ++where) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " where=" << where);
        std::vector<std::vector<float>> values;
        for (int k = 0; k < 4; ++k) values.push_back(Random<float>(n, 70 + k, -3.0f, 3.0f));
        std::vector<float> expected1(values[0]), expected2(values[2]);
        one(expected1.data(), values[0].data(), values[1].data(), n, 0.7f, -1.3f);
        one(expected2.data(), values[2].data(), values[3].data(), n, 0.7f, -1.3f);
        std::vector<Guarded<float>> s;  // a1, b1, a2, b2
        for (int k = 0; k < 4; ++k) s.emplace_back(n, values[static_cast<size_t>(k)]);
        Guarded<float> own1(n, 9.0f), own2(n, 9.0f);
        float* out1 = where == 0 ? own1.data() : where == 1 ? s[0].data() : where == 2 ? s[1].data() : s[2].data();
        float* out2 = where == 0 ? own2.data() : where == 1 ? s[2].data() : where == 2 ? s[3].data() : s[0].data();
        pair(out1, out2, s[0].data(), s[1].data(), s[2].data(), s[3].data(), n, 0.7f, -1.3f);
        for (const auto& g : s) EXPECT_TRUE(g.Intact());
        EXPECT_TRUE(own1.Intact() && own2.Intact());
        for (int32_t i = 0; i < std::max(n, 0); ++i) {
          EXPECT_EQ(Bits(out1[i]), Bits(expected1[i])) << "i=" << i;
          EXPECT_EQ(Bits(out2[i]), Bits(expected2[i])) << "i=" << i;
        }
      }
    }
  }
}

// The two-channel scaled sum: each output the bits of the same build's
// AddScaled on its own channel, each source its own array, its own output
// or (for the first channel) the other channel's source.
TEST(ElementwiseKernelsTest, AddScaledPairIsAddScaledOnEachChannel) {
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto pair = kerneltest::Build(zkernel::AddScaledPair, tier);
    const auto one = kerneltest::Build(zkernel::AddScaled, tier);
    for (const int32_t n : kLengths) {
      for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " where=" << where);
        std::vector<std::vector<float>> v;  // dst1, dst2, src1, src2
        for (int k = 0; k < 4; ++k) v.push_back(Random<float>(n, 90 + k, -3.0f, 3.0f));
        std::vector<float> expected1(v[0]), expected2(v[1]);
        const float* reference1 = where == 0 ? v[2].data() : where == 1 ? expected1.data() : v[3].data();
        const float* reference2 = where == 1 ? expected2.data() : v[3].data();
        one(expected1.data(), reference1, n, -0.37f);
        one(expected2.data(), reference2, n, -0.37f);
        std::vector<Guarded<float>> g;
        for (int k = 0; k < 4; ++k) g.emplace_back(n, v[static_cast<size_t>(k)]);
        const float* src1 = where == 0 ? g[2].data() : where == 1 ? g[0].data() : g[3].data();
        const float* src2 = where == 1 ? g[1].data() : g[3].data();
        pair(g[0].data(), g[1].data(), src1, src2, n, -0.37f);
        for (const auto& a : g) EXPECT_TRUE(a.Intact());
        for (int32_t i = 0; i < std::max(n, 0); ++i) {
          EXPECT_EQ(Bits(g[0][i]), Bits(expected1[static_cast<size_t>(i)])) << "i=" << i;
          EXPECT_EQ(Bits(g[1][i]), Bits(expected2[static_cast<size_t>(i)])) << "i=" << i;
        }
      }
    }
  }
}

// The two-channel scaled product: each output the bits of the same build's
// MultiplyScaled on its own channel, its sources their own arrays, its own
// output (the first source of the first channel, the second of the
// second) or one array read twice (a square).
TEST(ElementwiseKernelsTest, MultiplyScaledPairIsMultiplyScaledOnEachChannel) {
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto pair = kerneltest::Build(zkernel::MultiplyScaledPair, tier);
    const auto one = kerneltest::Build(zkernel::MultiplyScaled, tier);
    for (const int32_t n : kLengths) {
      for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " where=" << where);
        std::vector<std::vector<float>> v;  // dst1, dst2, a1, b1, a2, b2
        for (int k = 0; k < 6; ++k) v.push_back(Random<float>(n, 120 + k, -3.0f, 3.0f));
        std::vector<float> expected1(v[0]), expected2(v[1]);
        // where 0: sources apart; 1: each channel in place; 2: squares.
        const float* ea1 = where == 1 ? expected1.data() : v[2].data();
        const float* eb1 = where == 2 ? v[2].data() : v[3].data();
        const float* ea2 = v[4].data();
        const float* eb2 = where == 1 ? expected2.data() : where == 2 ? v[4].data() : v[5].data();
        one(expected1.data(), ea1, eb1, n, -0.37f);
        one(expected2.data(), ea2, eb2, n, -0.37f);
        std::vector<Guarded<float>> g;
        for (int k = 0; k < 6; ++k) g.emplace_back(n, v[static_cast<size_t>(k)]);
        const float* a1 = where == 1 ? g[0].data() : g[2].data();
        const float* b1 = where == 2 ? g[2].data() : g[3].data();
        const float* a2 = g[4].data();
        const float* b2 = where == 1 ? g[1].data() : where == 2 ? g[4].data() : g[5].data();
        pair(g[0].data(), g[1].data(), a1, b1, a2, b2, n, -0.37f);
        for (const auto& a : g) EXPECT_TRUE(a.Intact());
        for (int32_t i = 0; i < std::max(n, 0); ++i) {
          EXPECT_EQ(Bits(g[0][i]), Bits(expected1[static_cast<size_t>(i)])) << "i=" << i;
          EXPECT_EQ(Bits(g[1][i]), Bits(expected2[static_cast<size_t>(i)])) << "i=" << i;
        }
      }
    }
  }
}

// The two-channel clamp in place: each channel the bits of the same
// build's ClampRange on it, NaN and infinities among the values, the
// channels apart or one array (clamped twice, as the two calls would).
TEST(ElementwiseKernelsTest, ClampRangePairIsClampRangeOnEachChannel) {
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto pair = kerneltest::Build(zkernel::ClampRangePair, tier);
    const auto one = kerneltest::Build(zkernel::ClampRange, tier);
    for (const int32_t n : kLengths) {
      for (const bool same : {false, true}) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " same=" << same);
        std::vector<float> x1 = Random<float>(n, 150, -3.0f, 3.0f), x2 = Random<float>(n, 151, -3.0f, 3.0f);
        const float specials[] = {NAN, HUGE_VALF, -HUGE_VALF, -0.0f};
        for (int32_t i = 0; i < n; i += 3) x1[static_cast<size_t>(i)] = specials[(i / 3) % 4];
        std::vector<float> expected1(x1), expected2(x2);
        one(expected1.data(), expected1.data(), n, -1.0f, 1.0f);
        one(expected2.data(), expected2.data(), n, -1.0f, 1.0f);
        Guarded<float> g1(n, x1), g2(n, x2);
        pair(g1.data(), same ? g1.data() : g2.data(), n, -1.0f, 1.0f);
        EXPECT_TRUE(g1.Intact() && g2.Intact());
        const std::vector<float>& second = same ? x2 : expected2;  // one array leaves x2 alone
        for (int32_t i = 0; i < std::max(n, 0); ++i) {
          EXPECT_EQ(Bits(g1[i]), Bits(expected1[static_cast<size_t>(i)])) << "i=" << i;
          EXPECT_EQ(Bits(g2[i]), Bits(second[static_cast<size_t>(i)])) << "i=" << i;
        }
      }
    }
  }
}

// The run in range, in groups of four: for every position of the first
// element without (below, at the upper bound, NaN) and every length, four
// times the leading groups of four that lie within, as the definition
// counts them.
TEST(ElementwiseKernelsTest, RunOfFoursInRangeCountsTheLeadingGroupsWithin) {
  const float kLo = -0.5f, kHi = 0.75f;
  const float outside[] = {-0.6f, kHi, NAN, HUGE_VALF};
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto run = kerneltest::Build(zkernel::RunOfFoursInRange, tier);
    for (int32_t n = 0; n <= 40; ++n) {
      for (int32_t at = 0; at <= n; ++at) {
        for (const float without : outside) {
          SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " at=" << at
                                          << " without=" << without);
          std::vector<float> x = Random<float>(n, 170 + n, kLo, std::nextafter(kHi, 0.0f));
          if (n > 0) x[0] = kLo;  // the lower bound lies within
          if (at < n) x[static_cast<size_t>(at)] = without;
          Guarded<float> g(n, x);
          const int32_t expected = std::min(at, n) / 4 * 4;
          EXPECT_EQ(run(g.data(), n, kLo, kHi), expected);
          EXPECT_TRUE(g.Intact());
        }
      }
    }
  }
}

// The gain stage's gains: each element the formula's float operations in
// their order, a zero level of either sign giving the dry share in both
// outputs, with the meter's gains or without them (its array then left
// alone, as the guards check).
TEST(ElementwiseKernelsTest, RatioGainsFollowTheFormulaAndGiveTheDryShareAtAZeroLevel) {
  constexpr float kMeter = 0.8f, kWet = -0.45f, kDry = 0.2f;
  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto gains = kerneltest::Build(zkernel::RatioGains, tier);
    for (const int32_t n : kLengths) {
      for (const bool meter : {true, false}) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " meter=" << meter);
        std::vector<float> level = Random<float>(n, 140, 1e-6f, 2.0f);
        const std::vector<float> curve = Random<float>(n, 141, 0.0f, 1.5f);
        for (int32_t i = 0; i < n; i += 5) level[static_cast<size_t>(i)] = (i % 2 == 0) ? 0.0f : -0.0f;
        std::vector<float> expectedLevel(level.size()), expectedMeter(level.size());
        for (size_t i = 0; i < level.size(); ++i) {
          const float q = level[i] == 0.0f ? 0.0f : curve[i] / level[i];
          expectedMeter[i] = q * kMeter + kDry;
          expectedLevel[i] = q * kWet + kDry;
        }
        Guarded<float> l(n, level), m(n, std::vector<float>(level.size(), 7.0f)), c(n, curve);
        gains(l.data(), meter ? m.data() : nullptr, c.data(), n, kMeter, kWet, kDry);
        EXPECT_TRUE(l.Intact() && m.Intact() && c.Intact());
        for (int32_t i = 0; i < std::max(n, 0); ++i) {
          const size_t k = static_cast<size_t>(i);
          EXPECT_EQ(Bits(l[i]), Bits(expectedLevel[k])) << "i=" << i;
          EXPECT_EQ(Bits(m[i]), Bits(meter ? expectedMeter[k] : 7.0f)) << "i=" << i;
        }
      }
    }
  }
}

// Complex values interleaved as (re, im): n counts values, 2n floats.
TEST(ElementwiseKernelsTest, MultiplyConjugate) {
  const float a1[2] = {1.0f, 2.0f};
  const float b1[2] = {3.0f, 4.0f};
  float d1[2];
  zkernel::MultiplyConjugate(d1, a1, b1, 1);
  EXPECT_EQ(d1[0], 11.0f);
  EXPECT_EQ(d1[1], 2.0f);

  for (const ZCpuTier tier : kTiers) {
    if (!kerneltest::ProgramRuns(tier)) continue;
    const auto build = kerneltest::Build(zkernel::MultiplyConjugate, tier);
    for (const int32_t n : kLengths) {
      // dst its own array, over a, over b.
      for (int where = 0; where < 3; ++where) {
        SCOPED_TRACE(testing::Message() << "tier=" << static_cast<int>(tier) << " n=" << n << " where=" << where);
        const int32_t floats = 2 * std::max(n, 0);
        const auto a = Random<float>(floats, 61);
        const auto b = Random<float>(floats, 62);
        Guarded<float> ga(floats, a);
        Guarded<float> gb(floats, b);
        Guarded<float> own(floats, 9.0f);
        float* dst = where == 0 ? own.data() : where == 1 ? ga.data() : gb.data();
        build(dst, ga.data(), gb.data(), n);
        EXPECT_TRUE(ga.Intact() && gb.Intact() && own.Intact());
        for (int32_t k = 0; k < std::max(n, 0); ++k) {
          const float re = a[2 * k] * b[2 * k] + a[2 * k + 1] * b[2 * k + 1];
          const float im = a[2 * k + 1] * b[2 * k] - a[2 * k] * b[2 * k + 1];
          ExpectResult(tier, re, dst[2 * k], k);
          ExpectResult(tier, im, dst[2 * k + 1], k);
        }
      }
    }
  }
}

TEST(ElementwiseKernelsTest, SumOfSquaresOfTheExampleChannels) {
  const float c0[2] = {1.0f, 2.0f};
  const float c1[2] = {3.0f, 4.0f};
  const float c2[2] = {5.0f, 6.0f};
  const float* channels[3] = {c0, c1, c2};
  const float expected[3][2] = {{1.0f, 4.0f}, {10.0f, 20.0f}, {35.0f, 56.0f}};
  for (int32_t count = 1; count <= 3; ++count) {
    float dst[2] = {};
    zkernel::SumOfSquares(dst, channels, count, 2);
    EXPECT_EQ(dst[0], expected[count - 1][0]) << count;
    EXPECT_EQ(dst[1], expected[count - 1][1]) << count;
    zkernel::SumOfSquaresScaled(dst, channels, count, 2, 0.5f);
    EXPECT_EQ(dst[0], 0.5f * expected[count - 1][0]) << count;
    EXPECT_EQ(dst[1], 0.5f * expected[count - 1][1]) << count;
  }
  // dst the first channel's own array.
  float first[2] = {1.0f, 2.0f};
  const float* inPlace[3] = {first, c1, c2};
  zkernel::SumOfSquares(first, inPlace, 3, 2);
  EXPECT_EQ(first[0], 35.0f);
  EXPECT_EQ(first[1], 56.0f);
}

// Every channel count's summing order, with dst its own array or any of
// the channels, across the stack-block boundary of the many-channel road.
TEST(ElementwiseKernelsTest, SumOfSquaresInChannelOrder) {
  for (const bool scaled : {false, true}) {
    for (int32_t count = 1; count <= 4; ++count) {
      for (int where = -1; where < count; ++where) {
        for (const int32_t n : {-5, 0, 1, 7, 8, 9, 33, 256, 600}) {
          SCOPED_TRACE(testing::Message() << (scaled ? "scaled" : "plain") << " channels=" << count
                                          << " dst=" << where << " n=" << n);
          std::vector<std::vector<float>> values;
          std::vector<Guarded<float>> arrays;
          for (int32_t c = 0; c < count; ++c) values.push_back(Random<float>(n, 70 + c, -2.0f, 2.0f));
          for (int32_t c = 0; c < count; ++c) arrays.emplace_back(n, values[c]);
          std::vector<const float*> channels;
          for (auto& g : arrays) channels.push_back(g.data());
          Guarded<float> own(n, 9.0f);
          float* dst = where < 0 ? own.data() : arrays[where].data();
          const float gain = 0.37f;
          if (scaled) {
            zkernel::SumOfSquaresScaled(dst, channels.data(), count, n, gain);
          } else {
            zkernel::SumOfSquares(dst, channels.data(), count, n);
          }
          EXPECT_TRUE(own.Intact());
          for (auto& g : arrays) EXPECT_TRUE(g.Intact());
          for (int32_t i = 0; i < std::max(n, 0); ++i) {
            const float x0 = values[0][i];
            float sum;
            if (count == 2) {
              const float x1 = values[1][i];
              sum = x1 * x1 + x0 * x0;
            } else {
              sum = x0 * x0;
              for (int32_t c = 1; c < count; ++c) sum = sum + values[c][i] * values[c][i];
            }
            if (scaled) sum = sum * gain;
            ASSERT_EQ(Bits(dst[i]), Bits(sum)) << "i=" << i;
          }
        }
      }
    }
  }
}

TEST(ElementwiseKernelsTest, SumOfSquaresWithoutChannelsIsZero) {
  Guarded<float> dst(9, 5.0f);
  zkernel::SumOfSquares(dst.data(), nullptr, 0, 9);
  EXPECT_EQ(dst.Values(), std::vector<float>(9, 0.0f));
  zkernel::SumOfSquaresScaled(dst.data(), nullptr, -1, 9, 2.0f);
  EXPECT_EQ(dst.Values(), std::vector<float>(9, 0.0f));
  EXPECT_TRUE(dst.Intact());
}

}  // namespace

}  // namespace elementwise_kernels_test
