// The filter section, pair and cascade kernels of every build the
// processor has, against a long double recursion and against the SSE
// build. The wide builds compute four outputs per step from the block
// tables with fused multiply-adds, so they round differently from the SSE
// build's two-sample form; each case states the bound it is held to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZUlps.h"

namespace wide_filter_kernels_test {

namespace {

using kerneltest::Placed;
using kerneltest::Random;
using Type = ZFilterSectionType;

constexpr double kRate = 48000.0;
constexpr long double kLimit = 100000.0L;

ZFilterSection Designed(Type type, double gain, double hz, double q) {
  ZFilterSection s;
  s.Design(type, gain, hz, kRate, q);
  return s;
}

ZFilterSection Plain(double b0, double b1, double b2, double p1, double p2) {
  ZFilterSection s;
  s.b0 = b0, s.b1 = b1, s.b2 = b2, s.p1 = p1, s.p2 = p2;
  return s;
}

long double LimitedLong(long double y) { return y < -kLimit ? -kLimit : (y > kLimit ? kLimit : y); }

// The difference equation in long double, one sample at a time, limited.
struct LongSection {
  long double b0, b1, b2, a1, a2, x1, x2, y1, y2;
  LongSection(const ZFilterSection& s, const ZFilterSectionState& st)
      : b0(s.b0), b1(s.b1), b2(s.b2), a1(s.p1), a2(s.p2), x1(st.x1), x2(st.x2), y1(st.y1), y2(st.y2) {}
  long double Step(long double x) {
    const long double y = LimitedLong(b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2);
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Units in the last place of a float output against the exact value. Near
// a zero crossing the spacing of floats shrinks far below what double
// arithmetic on signals of this size resolves, so values under 1e-6 of the
// block's peak are measured in the spacing at that floor.
long double FloatUlps(float value, long double exact, long double peak) {
  const long double floor = 1e-6L * peak;
  if (fabsl(exact) >= floor || std::isnan(value) || std::isnan(exact)) return testsupport::Ulps(value, exact);
  int e = 0;
  frexpl(floor, &e);
  return fabsl(static_cast<long double>(value) - exact) / ldexpl(1.0L, e - 24);
}

struct SectionCase {
  const char* name;
  ZFilterSection section;
  // Slot 145 against the long double recursion, relative to the block's
  // peak: the four-sample form's table weights grow with the pole radius,
  // and so does its rounding (measured here: about 4.5 times the SSE
  // form's error near the unit circle, equal to it far from it).
  long double doubleRelative;
};

// Poles from radius 0 to about 0.999 (the 30 Hz low-pass). Slot 146's
// floats are held to 2 units in the last place of the long double
// recursion and 1 of the SSE build (measured: 0.5, the rounding to float
// alone, and 0).
constexpr long double kFloatUlps = 2.0L;
constexpr long double kFloatUlpsAgainstSse = 1.0L;

std::vector<SectionCase> SectionCases() {
  return {
      {"pass-through", Plain(1.0, 0.0, 0.0, 0.0, 0.0), 0.0L},
      {"low-pass 9 kHz", Designed(Type::LowPass, 0.0, 9000.0, 0.8), 1e-15L},                    // measured 2.1e-16
      {"peak +9 dB 3 kHz q 4", Designed(Type::Peak, 9.0, 3000.0, 4.0), 1e-14L},                 // 6.0e-15
      {"all-pass 500 Hz", Designed(Type::AllPass, 0.0, 500.0, 0.7), 3e-14L},                     // 1.2e-14
      {"high-pass 40 Hz", Designed(Type::HighPass, 0.0, 40.0, 0.7), 1e-11L},                     // 6.6e-12
      {"low-pass 30 Hz q 2", Designed(Type::LowPass, 0.0, 30.0, 2.0), 2e-11L},                   // 1.3e-11
      {"one-pole low-pass 200 Hz", Designed(Type::OnePoleLowPass, 0.0, 200.0, 1.0), 1e-15L},     // 1.3e-16
  };
}

constexpr int32_t kSectionCounts[] = {7, 8, 9, 255, 256, 257, 600};

// Slot 146 in place and apart on floats one past a 64-byte boundary, and
// slot 145 on doubles, against the long double recursion; slot 146 also
// against the SSE build.
TEST(WideFilterSections, FollowTheLongDoubleRecursionWithinTheirBounds) {
  const auto sseFloat = kerneltest::Build(zkernel::ProcessFilterSectionFloat, ZCpuTier::SSE);
  for (const SectionCase& c : SectionCases()) {
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
      for (const int32_t n : kSectionCounts) {
        const std::vector<float> input = Random<float>(n, 500u + uint32_t(n));
        const ZFilterSectionState start{0.25, -0.5, 0.125, 0.5};
        LongSection reference(c.section, start);
        std::vector<long double> exact(size_t(n), 0.0L);
        long double peak = 0.0L;
        for (int32_t i = 0; i < n; ++i) {
          exact[size_t(i)] = reference.Step(input[size_t(i)]);
          peak = std::max(peak, std::fabs(exact[size_t(i)]));
        }
        SCOPED_TRACE(testing::Message() << c.name << " " << build << " n=" << n);

        ZFilterSection sseSection = c.section;
        ZFilterSectionState sseState = start;
        std::vector<float> sseOut(static_cast<size_t>(n));
        sseFloat(&sseSection, &sseState, input.data(), sseOut.data(), n);
        for (const bool inPlace : {false, true}) {
          ZFilterSection s = c.section;
          ZFilterSectionState state = start;
          Placed<float> in(n, 1, input), out(n, 1, std::vector<float>(size_t(n), 7.0f));
          float* dst = inPlace ? in.data() : out.data();
          kerneltest::Build(zkernel::ProcessFilterSectionFloat, tier)(&s, &state, in.data(), dst, n);
          long double worst = 0.0L, worstSse = 0.0L;
          for (int32_t i = 0; i < n; ++i) {
            worst = std::max(worst, FloatUlps(dst[i], exact[size_t(i)], peak));
            worstSse = std::max(worstSse, FloatUlps(dst[i], sseOut[size_t(i)], peak));
          }
          EXPECT_LE(worst, kFloatUlps) << "in place " << inPlace;
          EXPECT_LE(worstSse, kFloatUlpsAgainstSse) << "against SSE, in place " << inPlace;
          EXPECT_TRUE(in.Intact() && out.Intact());
          EXPECT_EQ(state.x1, double(input[size_t(n - 1)]));
          EXPECT_NEAR(state.y1, double(reference.y1), double((c.doubleRelative + 1e-16L) * std::max(1.0L, peak)));
        }

        // Slot 145 on the same input in double, any alignment.
        const std::vector<double> wide(input.begin(), input.end());
        Placed<double> data(n + 2, 1, std::vector<double>(size_t(n + 2), 0.0));
        std::copy(wide.begin(), wide.end(), data.data() + 2);
        ZFilterSection s = c.section;
        ZFilterSectionState state = start;
        kerneltest::Build(zkernel::ProcessFilterSectionDouble, tier)(&s, &state, data.data() + 2, data.data() + 2, n);
        long double worst = 0.0L;
        for (int32_t i = 0; i < n; ++i) {
          worst = std::max(worst, std::fabs(data[i + 2] - exact[size_t(i)]) / std::max(1.0L, peak));
        }
        EXPECT_LE(worst, c.doubleRelative + 1e-16L) << "slot 145";
        EXPECT_TRUE(data.Intact());
      }
    });
  }
}

// The limit holds in both roads of slot 146 (under 8 samples one at a time,
// from 8 in groups) and in slot 145, in the outputs and in the history; a
// NaN passes through it in every road and stays in the history.
TEST(WideFilterSections, LimitHoldsAndNaNPassesInEveryRoad) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    ZFilterSection section;
    float first;      // the first input; the rest are `rest`
    float rest;
    float expected;   // every output from `from` on
    int32_t from;
  };
  const Case cases[] = {
      {"impulse 1e6 through b0 = 1", Plain(1.0, 0.0, 0.0, 0.0, 0.0), 1e6f, 0.0f, 0.0f, 1},
      {"a1 = 1.5 grows, then holds", Plain(1.0, 0.0, 0.0, 1.5, 0.0), 1.0f, 0.0f, 100000.0f, 29},
      {"negative a1 = 1.5 holds at -1e5", Plain(1.0, 0.0, 0.0, 1.5, 0.0), -1.0f, 0.0f, -100000.0f, 29},
      {"NaN passes", Designed(Type::LowPass, 0.0, 1000.0, 0.7), nan, 0.5f, nan, 0},
  };
  for (const Case& c : cases) {
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
      for (const int32_t n : {5, 7, 8, 40, 43}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << build << " n=" << n);
        std::vector<float> in(size_t(n), c.rest);
        in[0] = c.first;
        ZFilterSection s = c.section;
        ZFilterSectionState state{};
        std::vector<float> out(static_cast<size_t>(n));
        kerneltest::Build(zkernel::ProcessFilterSectionFloat, tier)(&s, &state, in.data(), out.data(), n);
        if (c.first == 1e6f) {
          EXPECT_EQ(out[0], 100000.0f);
          // The history holds the limited value one step later.
          ZFilterSectionState one{};
          ZFilterSection again = c.section;
          kerneltest::Build(zkernel::ProcessFilterSectionFloat, tier)(&again, &one, in.data(), out.data(), 1);
          EXPECT_EQ(one.y1, 100000.0);
          EXPECT_EQ(one.x1, 1e6);
        }
        for (int32_t i = c.from; i < n; ++i) {
          if (std::isnan(c.expected)) {
            ASSERT_TRUE(std::isnan(out[size_t(i)])) << i;
          } else {
            ASSERT_EQ(out[size_t(i)], c.expected) << i;
          }
        }
        // Growth before the limit: 1.5^k.
        if (c.from == 29) {
          for (int32_t i = 0; i < std::min(n, 28); ++i) {
            ASSERT_NEAR(std::fabs(out[size_t(i)]), std::pow(1.5, i), 1e-6 * std::pow(1.5, i)) << i;
          }
          if (n > 30) {
            EXPECT_EQ(std::fabs(state.y1), 100000.0);
            EXPECT_EQ(std::fabs(state.y2), 100000.0);
          }
        }
        if (std::isnan(c.expected)) {
          EXPECT_TRUE(std::isnan(state.y1));
        }
        // Slot 145 over the same samples.
        std::vector<double> data(size_t(n) + 2, 0.0);
        std::copy(in.begin(), in.end(), data.begin() + 2);
        ZFilterSection d = c.section;
        ZFilterSectionState doubleState{};
        kerneltest::Build(zkernel::ProcessFilterSectionDouble, tier)(&d, &doubleState, data.data() + 2, data.data() + 2,
                                                                     n);
        for (int32_t i = 0; i < n; ++i) {
          if (std::isnan(out[size_t(i)])) {
            ASSERT_TRUE(std::isnan(data[size_t(i) + 2])) << "slot 145 " << i;
          } else {
            ASSERT_LE(std::fabs(data[size_t(i) + 2]), 100000.0) << "slot 145 " << i;
          }
        }
      }
    });
  }
}

// A redesigned section (dirty, its table stale) gets a fresh table before
// its first group of four; a block of 7 runs one sample at a time and
// leaves table and flag as they were.
TEST(WideFilterSections, ADirtySectionGetsAFreshTableBeforeItsFirstGroup) {
  const std::vector<float> input = Random<float>(64, 3);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const auto run = kerneltest::Build(zkernel::ProcessFilterSectionFloat, tier);
    for (const int32_t n : {7, 8, 64}) {
      ZFilterSection s = Designed(Type::LowPass, 0.0, 500.0, 0.7);
      zkernel::BuildSectionBlockTable(&s);
      const double* stale = s.blockMatrix;
      const double staleFirst = stale[4];
      s.Design(Type::HighPass, 0.0, 3000.0, kRate, 0.7);  // sets dirty
      ASSERT_EQ(s.dirty, 1);
      ZFilterSectionState state{};
      std::vector<float> out(static_cast<size_t>(n));
      run(&s, &state, input.data(), out.data(), n);
      SCOPED_TRACE(testing::Message() << build << " n=" << n);
      // The outputs are the new design's.
      ZFilterSectionState refState{};
      LongSection reference(s, refState);
      for (int32_t i = 0; i < n; ++i) {
        const long double y = reference.Step(input[size_t(i)]);
        ASSERT_NEAR(out[size_t(i)], double(y), 1e-6) << i;
      }
      const bool wide = tier != ZCpuTier::SSE;
      if (n < 8 || !wide) {
        // Untouched (the SSE build never reads the table).
        EXPECT_EQ(s.dirty, 1);
        EXPECT_EQ(s.blockMatrix[4], staleFirst);
      } else {
        EXPECT_EQ(s.dirty, 0);
        EXPECT_EQ(s.blockMatrix[4], s.p1);
      }
    }
  });
}

// --- pairs ------------------------------------------------------------------

// Slot 149 then 148 equals slot 145 twice, within rounding; the pair of
// two one-pole sections has no third or fourth feedback term and
// f2 = -p1 * p1'.
TEST(WideFilterPairs, ACombinedPairEqualsItsTwoSections) {
  struct Case {
    const char* name;
    ZFilterSection first, second;
    double relative;
  };
  const Case cases[] = {
      {"peak and low-pass", Designed(Type::Peak, 6.0, 2000.0, 1.5), Designed(Type::LowPass, 0.0, 9000.0, 0.8), 1e-13},
      {"two one-pole low-passes", Designed(Type::OnePoleLowPass, 0.0, 300.0, 1.0),
       Designed(Type::OnePoleHighPass, 0.0, 2000.0, 1.0), 1e-13},
      {"Butterworth pair at 10 kHz", Designed(Type::LowPass, 0.0, 10000.0, 0.54), Designed(Type::LowPass, 0.0, 10000.0, 1.31),
       1e-12},
  };
  for (const Case& c : cases) {
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
      SCOPED_TRACE(testing::Message() << c.name << " " << build);
      for (const int32_t n : {4, 8, 9, 256, 601}) {
        const std::vector<double> input = Random<double>(n, 70u + uint32_t(n));
        ZFilterSection a = c.first, b = c.second;
        std::vector<double> twice(size_t(n) + 2, 0.0);
        std::copy(input.begin(), input.end(), twice.begin() + 2);
        ZFilterSectionState sa{}, sb{};
        kerneltest::Build(zkernel::ProcessFilterSectionDouble, tier)(&a, &sa, twice.data() + 2, twice.data() + 2, n);
        kerneltest::Build(zkernel::ProcessFilterSectionDouble, tier)(&b, &sb, twice.data() + 2, twice.data() + 2, n);

        ZFilterPairCoefficients pair;
        kerneltest::Build(zkernel::CombineFilterSections, tier)(&pair, &c.first, &c.second);
        EXPECT_EQ(pair.dirty, 1);
        double pairState[8] = {};
        Placed<double> data(n, 1, input);
        kerneltest::Build(zkernel::ProcessFilterPairDouble, tier)(&pair, pairState, data.data(), n);
        for (int32_t i = 0; i < n; ++i) {
          ASSERT_NEAR(data[i], twice[size_t(i) + 2], c.relative * std::max(1.0, std::fabs(twice[size_t(i) + 2])))
              << "n=" << n << " i=" << i;
        }
        EXPECT_TRUE(data.Intact());
      }
      if (c.first.p2 == 0.0 && c.second.p2 == 0.0) {
        ZFilterPairCoefficients pair;
        kerneltest::Build(zkernel::CombineFilterSections, tier)(&pair, &c.first, &c.second);
        EXPECT_EQ(pair.f3, 0.0);
        EXPECT_EQ(pair.f4, 0.0);
        EXPECT_EQ(pair.f2, -(c.first.p1 * c.second.p1));
        EXPECT_EQ(pair.f1, c.first.p1 + c.second.p1);
      }
    });
  }
}

// --- one-pole -----------------------------------------------------------------

// Slot 147 against the long double recursion; an infinite input reaches
// only its own sample and the later ones, in every lane position.
TEST(WideFilterOnePole, FollowsTheRecursionAndKeepsAnInfinityToLaterSamples) {
  const double gain = 0.02, pole = 0.98;  // the detectors' kind of smoother
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const auto run = kerneltest::Build(zkernel::ProcessOnePoleFloat, tier);
    for (const int32_t n : {3, 8, 9, 600}) {
      const std::vector<float> input = Random<float>(n, 30u + uint32_t(n));
      Placed<float> out(n, 1, std::vector<float>(size_t(n), 0.0f));
      const double last = run(out.data(), input.data(), n, gain, pole, 0.5);
      long double y = 0.5L;
      for (int32_t i = 0; i < n; ++i) {
        y = gain * (long double)input[size_t(i)] + pole * y;
        ASSERT_LE(testsupport::Ulps(out[i], y), 1.0L) << build << " n=" << n << " i=" << i;
      }
      EXPECT_NEAR(last, double(y), 1e-15) << build << " n=" << n;
      EXPECT_TRUE(out.Intact());
    }
    for (int32_t at = 0; at < 8; ++at) {
      std::vector<float> input(12, 0.25f), out(12);
      input[size_t(at)] = std::numeric_limits<float>::infinity();
      run(out.data(), input.data(), 12, gain, pole, 0.0);
      for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(std::isfinite(out[size_t(i)]), i < at) << build << " infinity at " << at << ", sample " << i;
      }
    }
  });
}

// --- cascades ---------------------------------------------------------------

std::vector<ZFilterSection> Chain(int32_t n, bool pairable) {
  const ZFilterSection pool[] = {
      Designed(Type::LowPass, 0.0, 9000.0, 0.8),  Designed(Type::Peak, 6.0, 2000.0, 1.5),
      Designed(Type::HighPass, 0.0, 600.0, 0.7),  Designed(Type::AllPass, 0.0, 3000.0, 0.9),
      Designed(Type::LowShelf, -4.0, 900.0, 0.7),
  };
  std::vector<ZFilterSection> chain;
  for (int32_t k = 0; k < n; ++k) chain.push_back(pool[k % 5]);
  chain[0].pairable = pairable ? 1 : 0;
  return chain;
}

// The cascade splits a call into the block road (a multiple of four, from
// 8 samples on) and the per-sample road: bit for bit the sections (or
// pairs) of the same build run one after another over the block samples,
// then the per-sample road over the rest. One call over 1000 samples and
// calls of 13 agree within rounding.
TEST(WideFilterCascades, SplitIntoBlocksAndSamplesAndCarryAcrossCalls) {
  struct Split {
    int32_t count;
    int32_t blockSamples;
  };
  const Split splits[] = {{7, 0}, {8, 8}, {11, 8}, {600, 600}};
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const auto cascade = kerneltest::Build(zkernel::ProcessFilterCascade, tier);
    for (const int32_t sectionCount : {3, 5, 9}) {
      for (const bool combine : {false, true}) {
        for (const Split& split : splits) {
          SCOPED_TRACE(testing::Message() << build << " sections=" << sectionCount << " combine=" << combine
                                          << " n=" << split.count);
          const int32_t n = split.count;
          const std::vector<float> input = Random<float>(n, 90u + uint32_t(n));
          std::vector<ZFilterSection> sections = Chain(sectionCount, true);
          std::vector<ZFilterSectionState> states(static_cast<size_t>(sectionCount));
          std::vector<float> out(static_cast<size_t>(n));
          cascade(sections.data(), states.data(), sectionCount, input.data(), out.data(), n, combine);

          std::vector<ZFilterSection> refSections = Chain(sectionCount, true);
          std::vector<ZFilterSectionState> refStates(static_cast<size_t>(sectionCount));
          std::vector<double> data(size_t(split.blockSamples) + 2, 0.0);
          std::copy(input.begin(), input.begin() + split.blockSamples, data.begin() + 2);
          int32_t k = 0;
          if (combine && split.blockSamples > 0) {
            for (; k + 1 < sectionCount; k += 2) {
              ZFilterSectionState& r0 = refStates[size_t(k)];
              ZFilterSectionState& r1 = refStates[size_t(k) + 1];
              ZFilterPairCoefficients* pair = refSections[size_t(k)].CombineWith(refSections[size_t(k) + 1], &r0, &r1);
              double s[8] = {r0.x1, r0.x2, r1.x1, r1.x2, r0.y1, r0.y2, r1.y1, r1.y2};
              kerneltest::Build(zkernel::ProcessFilterPairDouble, tier)(pair, s, data.data() + 2, split.blockSamples);
              r0.x1 = s[0], r0.x2 = s[1], r1.x1 = s[2], r1.x2 = s[3];
              r0.y1 = s[4], r0.y2 = s[5], r1.y1 = s[6], r1.y2 = s[7];
            }
          }
          for (; k < sectionCount && split.blockSamples > 0; ++k) {
            kerneltest::Build(zkernel::ProcessFilterSectionDouble, tier)(
                &refSections[size_t(k)], &refStates[size_t(k)], data.data() + 2, data.data() + 2, split.blockSamples);
          }
          std::vector<float> ref(static_cast<size_t>(n));
          for (int32_t i = 0; i < split.blockSamples; ++i) ref[size_t(i)] = float(data[size_t(i) + 2]);
          // The rest is under 8 samples: the per-sample road.
          cascade(refSections.data(), refStates.data(), sectionCount, input.data() + split.blockSamples,
                  ref.data() + split.blockSamples, n - split.blockSamples, combine);
          ASSERT_EQ(std::memcmp(out.data(), ref.data(), sizeof(float) * size_t(n)), 0);
          // Blocks under 8 samples leave the block tables unbuilt.
          if (split.blockSamples == 0 && !combine) {
            for (const ZFilterSection& s : sections) EXPECT_EQ(s.blockMatrix, nullptr);
          }
        }

        // 1000 samples in one call and in calls of 13.
        const std::vector<float> input = Random<float>(1000, 12);
        std::vector<ZFilterSection> a = Chain(sectionCount, true), b = Chain(sectionCount, true);
        std::vector<ZFilterSectionState> sa(static_cast<size_t>(sectionCount)), sb(static_cast<size_t>(sectionCount));
        std::vector<float> whole(1000), pieces(1000);
        cascade(a.data(), sa.data(), sectionCount, input.data(), whole.data(), 1000, combine);
        for (int32_t done = 0; done < 1000; done += 13) {
          const int32_t m = std::min(13, 1000 - done);
          cascade(b.data(), sb.data(), sectionCount, input.data() + done, pieces.data() + done, m, combine);
        }
        for (int32_t i = 0; i < 1000; ++i) {
          ASSERT_NEAR(pieces[size_t(i)], whole[size_t(i)], 1e-6 * std::max(1.0f, std::fabs(whole[size_t(i)])))
              << build << " sections=" << sectionCount << " combine=" << combine << " i=" << i;
        }
      }
    }
  });
}

// A redesign reaches a combined pair even when the redesigned sections ran
// unpaired in between (which builds their block tables and clears their
// redesign flags), and when the pair's first section is later combined
// with another next section.
TEST(WideFilterCascades, ACombinedPairFollowsItsSectionsCoefficients) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const auto cascade = kerneltest::Build(zkernel::ProcessFilterCascade, tier);
    const std::vector<float> input = Random<float>(64, 21);
    std::vector<float> out(64);
    for (const int32_t redesigned : {0, 1}) {
      std::vector<ZFilterSection> sections = Chain(2, true);
      std::vector<ZFilterSectionState> states(2);
      cascade(sections.data(), states.data(), 2, input.data(), out.data(), 64, true);
      sections[size_t(redesigned)].Design(Type::LowPass, 0.0, 500.0, kRate, 0.7);
      cascade(sections.data(), states.data(), 2, input.data(), out.data(), 64, false);
      // From silence: the pair's output against the sections in series.
      std::vector<ZFilterSectionState> separate(2);
      std::vector<float> reference(64);
      ZFilterSection again[2] = {sections[0], sections[1]};
      cascade(again, separate.data(), 2, input.data(), reference.data(), 64, false);
      std::vector<ZFilterSectionState> restarted(2);
      cascade(sections.data(), restarted.data(), 2, input.data(), out.data(), 64, true);
      for (int32_t i = 0; i < 64; ++i) {
        ASSERT_NEAR(out[size_t(i)], reference[size_t(i)], 1e-6) << build << " redesigned " << redesigned << " i=" << i;
      }
    }
    // The first section's cached pair asked with another next section.
    std::vector<ZFilterSection> sections = Chain(3, true);
    ZFilterSection* first[2] = {&sections[0], &sections[1]};
    ZFilterSection* other[2] = {&sections[0], &sections[2]};
    ZFilterSectionState s0[2], s1[2], s2[2], s3[2];
    // Both next sections have run (their tables built, their flags clear).
    cascade(sections.data() + 1, s3, 2, input.data(), out.data(), 64, false);
    kerneltest::Build(zkernel::ProcessFilterCascadeIndirect, tier)(
        first, std::vector<ZFilterSectionState*>{&s0[0], &s0[1]}.data(), 2, input.data(), out.data(), 64, true);
    std::vector<float> viaOther(64), reference(64);
    kerneltest::Build(zkernel::ProcessFilterCascadeIndirect, tier)(
        other, std::vector<ZFilterSectionState*>{&s1[0], &s1[1]}.data(), 2, input.data(), viaOther.data(), 64, true);
    ZFilterSection alone[2] = {sections[0], sections[2]};
    cascade(alone, s2, 2, input.data(), reference.data(), 64, false);
    for (int32_t i = 0; i < 64; ++i) {
      ASSERT_NEAR(viaOther[size_t(i)], reference[size_t(i)], 1e-6) << build << " other next section, i=" << i;
    }
  });
}

}  // namespace

}  // namespace wide_filter_kernels_test
