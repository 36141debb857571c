#include "dsp/kernels/ZKernelSlot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace kernel_slot_test {

namespace {

// Three builds that tell which one ran.
int SseBuild(int x) { return x + 100; }
int Avx2Build(int x) { return x + 200; }
int Avx512Build(int x) { return x + 300; }

extern ZKernelSlot<int(int)> gSlot;
ZKERNEL_SLOT(gSlot, SseBuild, Avx2Build, Avx512Build);

// A slot with no AVX-512 build of its own takes its AVX2 build there.
extern ZKernelSlot<double(double, int)> gNoAvx512;
double SseTwice(double x, int k) { return x * k; }
// The extra 0.5 tells this build from the SSE one: 2.0 * 3 gives 6.5 here and 6 there.
double Avx2Twice(double x, int k) { return x * k + 0.5; }
ZKERNEL_SLOT(gNoAvx512, SseTwice, Avx2Twice, Avx2Twice);

class KernelSlotTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Ending the forced level is not enough: a slot keeps the build it chose until it is reset.
    ForceCpuFeatureLevel(-1);
    gSlot.Reset();
    gNoAvx512.Reset();
  }
};

TEST_F(KernelSlotTest, LevelIsStableAndMatchesTheDecodedProcessor) {
  const int32_t level = GetCpuFeatureLevel();
  // The detected level, capped as SOLMERION_KERNEL_LEVEL says.
  EXPECT_EQ(level, ZCpuFeatures::CapLevel(ZCpuFeatures::Decode(ZCpuFeatures::ReadRegisters()),
                                          std::getenv("SOLMERION_KERNEL_LEVEL"))
                       .Level());
  EXPECT_GE(level, 2);  // every x86-64 processor has SSE2
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCpuFeatureLevel(), level);
}

TEST_F(KernelSlotTest, TierByLevel) {
  for (int level = 0; level <= 7; ++level) EXPECT_EQ(KernelTierForLevel(level), ZCpuTier::SSE) << level;
  EXPECT_EQ(KernelTierForLevel(8), ZCpuTier::AVX2);
  EXPECT_EQ(KernelTierForLevel(9), ZCpuTier::AVX512);
}

TEST_F(KernelSlotTest, FirstCallChoosesByLevelAndRewritesTheSlot) {
  struct Case {
    int32_t level;
    int expected;
  };
  for (const Case c : {Case{2, 101}, Case{7, 101}, Case{8, 201}, Case{9, 301}}) {
    ForceCpuFeatureLevel(c.level);
    // The slot still holds the previous case's build, so without this reset the new level would
    // have no effect.
    gSlot.Reset();
    EXPECT_EQ(gSlot.Current(), gSlot.Dispatcher());
    EXPECT_EQ(gSlot(1), c.expected) << c.level;
    EXPECT_NE(gSlot.Current(), gSlot.Dispatcher());
    // Later calls go straight to the chosen build, even when the level
    // changes under them.
    ForceCpuFeatureLevel(c.level == 9 ? 2 : 9);
    // The level now in force would select another build, so a second choice would show: after
    // level 8 it would give 301, not 201.
    EXPECT_EQ(gSlot(1), c.expected) << c.level;
  }
}

TEST_F(KernelSlotTest, SlotWithoutItsOwnWideBuildFallsBack) {
  ForceCpuFeatureLevel(9);
  gNoAvx512.Reset();
  EXPECT_EQ(gNoAvx512(2.0, 3), 6.5);
  EXPECT_EQ(gNoAvx512.Current(), &Avx2Twice);
}

TEST_F(KernelSlotTest, RacingFirstCallsAllGetAValidBuild) {
  ForceCpuFeatureLevel(8);
  for (int round = 0; round < 20; ++round) {
    gSlot.Reset();
    std::vector<std::thread> threads;
    std::vector<int> results(8);
    // Each thread writes only its own element of a vector sized beforehand, so no lock is needed.
    // Whether a call meets the dispatcher or the stored build, the result must be t + 200.
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&results, t] { results[t] = gSlot(t); });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(results[t], t + 200);
    EXPECT_EQ(gSlot.Current(), &Avx2Build);
  }
}

}  // namespace

}  // namespace kernel_slot_test
