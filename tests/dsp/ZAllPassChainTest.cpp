#include "dsp/ZAllPassChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <limits>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/avx512/ZAllPassChainAvx512.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZSignal.h"

namespace all_pass_chain_test {

namespace {

// n all-pass sections spread from 60 Hz to 15 kHz, Q rising with the
// index, as the spreader designs them.
std::vector<ZFilterSection> Spread(int32_t n) {
  std::vector<ZFilterSection> sections(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const double f = 60.0 * std::pow(250.0, n > 1 ? k / double(n - 1) : 0.0);
    sections[size_t(k)].Design(ZFilterSectionType::AllPass, 0.0, f, 48000.0, 0.5 + 0.05 * k);
  }
  return sections;
}

// The chain written the plain way: section after section over the whole
// block, each sample in the chain's documented order of operations.
void Sequential(const std::vector<ZFilterSection>& sections, std::vector<ZFilterSectionState>& states,
                std::vector<float>& x) {
  std::vector<double> d(x.begin(), x.end());
  for (size_t k = 0; k < sections.size(); ++k) {
    const ZFilterSection& s = sections[k];
    ZFilterSectionState& r = states[k];
    for (double& v : d) {
      double y = (r.x2 + s.b1 * (r.x1 - r.y1)) + s.b0 * (v - r.y2);
      y = y < -100000.0 ? -100000.0 : y;
      y = y > 100000.0 ? 100000.0 : y;
      r.x2 = r.x1, r.x1 = v, r.y2 = r.y1, r.y1 = y;
      v = y;
    }
  }
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(d[i]);
}

// A tier's build on the chain's own layout. The AVX-512 one is called by
// name: in the emulated program the name is the emulated build's, which the
// entry point (for the processor's own builds) would not take.
void RunLanes(ZCpuTier tier, const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history,
              const float* in, float* out, int32_t n) {
  if (tier == ZCpuTier::AVX512)
    zkernel::avx512::ProcessAllPassChain(design, history, in, out, n);
  else
    zfilter::ProcessAllPassChainBuild(tier, design, history, in, out, n);
}

// The same on state records: the design and histories made from them, the
// histories put back after the call.
void RunBuild(ZCpuTier tier, const ZFilterSection* sections, ZFilterSectionState* states, int32_t count,
              const float* in, float* out, int32_t n) {
  zfilter::ZAllPassChainDesign design;
  design.Design(sections, count);
  zfilter::ZAllPassChainHistory history;
  history.Load(states, count);
  RunLanes(tier, design, history, in, out, n);
  history.Store(states, count);
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0);
}

bool SameStates(const std::vector<ZFilterSectionState>& a, const std::vector<ZFilterSectionState>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(ZFilterSectionState) * a.size()) == 0);
}

}  // namespace

// Every build's wavefront (its filling, steady and draining steps, in
// every wave size, on chunks either side of the length below which a wide
// build splits a long chain into shorter waves, and across the chunk edge)
// gives bit for bit the plain evaluation, outputs and states, from non-zero
// states, in place.
TEST(AllPassChain, EveryBuildEqualsTheSectionAfterSectionEvaluationBitForBit) {
  const int32_t counts[] = {1, 2, 3, 5, 8, 9, 11, 12, 13, 16, 17, 20, 23, 24, 29, 32, 33, 40, 41, 48, 100};
  const int32_t lengths[] = {0, 1, 7, 11, 12, 13, 15, 16, 17, 19, 20, 23, 30, 31, 32, 33, 39, 64, 255, 256, 257, 600};
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (int32_t count : counts) {
      const std::vector<ZFilterSection> sections = Spread(count);
      for (int32_t n : lengths) {
        std::vector<ZFilterSectionState> states(static_cast<size_t>(count)), expectedStates;
        for (int32_t k = 0; k < count; ++k) states[size_t(k)] = {0.01 * k, -0.02, 0.03, 0.005 * k};
        expectedStates = states;
        std::vector<float> x = testsupport::Noise(n, 7 + n, 0.8), expected = x;
        RunBuild(tier, sections.data(), states.data(), count, x.data(), x.data(), n);
        Sequential(sections, expectedStates, expected);
        EXPECT_TRUE(SameBits(x, expected)) << build << ", " << count << " sections, " << n << " samples";
        EXPECT_TRUE(SameStates(states, expectedStates)) << build << ", " << count << " sections, " << n << " samples";
      }
    }
  });
}

// Blocks of any length give the one-block output, the histories kept in
// the chain's own layout from call to call; infinities and huge values are
// limited as the plain evaluation limits them.
TEST(AllPassChain, OutputDoesNotDependOnBlockLengthAndLimitsLikeThePlainForm) {
  const std::vector<ZFilterSection> sections = Spread(32);
  std::vector<float> input = testsupport::Noise(3000, 3, 0.5);
  input[1000] = 1e30f;
  input[1500] = std::numeric_limits<float>::infinity();
  input[1501] = -std::numeric_limits<float>::infinity();
  std::vector<float> c = input;
  std::vector<ZFilterSectionState> plain(32);
  Sequential(sections, plain, c);
  zfilter::ZAllPassChainDesign design;
  design.Design(sections.data(), 32);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    zfilter::ZAllPassChainHistory whole, pieces;
    std::vector<float> a(input.size()), b(input.size());
    RunLanes(tier, design, whole, input.data(), a.data(), 3000);
    const int32_t lengths[] = {1, 5, 32, 11, 300, 7, 513, 64};
    for (int32_t done = 0, i = 0; done < 3000; ++i) {
      const int32_t n = std::min(lengths[i % 8], 3000 - done);
      RunLanes(tier, design, pieces, input.data() + done, b.data() + done, n);
      done += n;
    }
    EXPECT_TRUE(SameBits(a, b)) << build;
    EXPECT_TRUE(SameBits(a, c)) << build;
    std::vector<ZFilterSectionState> kept(32);
    pieces.Store(kept.data(), 32);
    EXPECT_TRUE(SameStates(kept, plain)) << build;
    for (float v : a) ASSERT_LE(std::fabs(v), 100000.0f) << build;
    EXPECT_TRUE(std::isfinite(a.back())) << build;
  });
}

// A single value beyond the limit, of either sign, anywhere in a short
// block (where the waves fill and drain) or a long one, is limited in
// every section as the plain evaluation limits it, in every wave size;
// the blocks after it are the plain form's too.
TEST(AllPassChain, AValueBeyondTheLimitOfEitherSignIsLimitedWhereverItFalls) {
  struct Case {
    int32_t sections, length, at;
    float value;
  };
  const Case cases[] = {{32, 32, 0, 1e30f},   {32, 32, 0, -1e30f},  {32, 32, 13, -1e30f}, {32, 32, 31, -1e30f},
                        {32, 32, 31, 1e30f},  {20, 32, 31, -1e30f}, {20, 32, 7, 3e5f},    {12, 32, 31, -1e30f},
                        {8, 5, 4, -1e30f},    {48, 32, 30, -1e30f}, {32, 512, 300, -1e30f}, {33, 40, 39, -1e30f}};
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Case& c : cases) {
      const std::vector<ZFilterSection> sections = Spread(c.sections);
      std::vector<ZFilterSectionState> states(static_cast<size_t>(c.sections));
      std::vector<ZFilterSectionState> expectedStates = states;
      for (int32_t block = 0; block < 3; ++block) {
        std::vector<float> x = testsupport::Noise(c.length, 5 + block, 0.5);
        if (block == 0) x[size_t(c.at)] = c.value;
        std::vector<float> expected = x;
        RunBuild(tier, sections.data(), states.data(), c.sections, x.data(), x.data(), c.length);
        Sequential(sections, expectedStates, expected);
        EXPECT_TRUE(SameBits(x, expected)) << build << ", " << c.sections << " sections, " << c.length
                                           << " samples, " << c.value << " at " << c.at << ", block " << block;
        EXPECT_TRUE(SameStates(states, expectedStates)) << build << ", " << c.sections << " sections, " << c.value
                                                        << " at " << c.at << ", block " << block;
      }
    }
  });
}

// The chain and the general cascade compute the same filter, and the
// histories move between the chain's layout and the cascade's records, so
// a chain may switch roads between blocks: within rounding of the float
// output.
TEST(AllPassChain, AgreesWithTheGeneralCascadeAndSharesItsStates) {
  std::vector<ZFilterSection> sections = Spread(32);
  const std::vector<float> input = testsupport::Noise(4096, 11, 0.7);
  std::vector<ZFilterSectionState> general(32), mixed(32);
  zfilter::ZAllPassChainDesign design;
  design.Design(sections.data(), 32);
  zfilter::ZAllPassChainHistory lanes;
  std::vector<float> a(input.size()), b(input.size());
  for (int32_t done = 0, block = 0; done < 4096; done += 512, ++block) {
    zkernel::ProcessFilterCascade(sections.data(), general.data(), 32, input.data() + done, a.data() + done, 512,
                                  false);
    if (block % 2 == 0) {
      lanes.Load(mixed.data(), 32);
      zfilter::ProcessAllPassChain(design, lanes, input.data() + done, b.data() + done, 512);
      lanes.Store(mixed.data(), 32);
    } else {
      zkernel::ProcessFilterCascade(sections.data(), mixed.data(), 32, input.data() + done, b.data() + done, 512,
                                    false);
    }
  }
  EXPECT_LT(testsupport::MaxAbsDifference(a.data(), b.data(), 4096), 1e-6 * testsupport::PeakAbs(a.data(), 4096));
}

TEST(AllPassChain, AcceptsOnlyAllPassDesigns) {
  std::vector<ZFilterSection> sections = Spread(6);
  EXPECT_TRUE(zfilter::IsAllPassChain(sections.data(), 6));
  EXPECT_TRUE(zfilter::IsAllPassChain(sections.data(), 0));
  sections[4].Design(ZFilterSectionType::LowPass, 0.0, 1000.0, 48000.0, 0.7);
  EXPECT_FALSE(zfilter::IsAllPassChain(sections.data(), 6));
  std::vector<ZFilterSection> undesigned(3);
  EXPECT_FALSE(zfilter::IsAllPassChain(undesigned.data(), 3));
}

}  // namespace all_pass_chain_test
