#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"

namespace kernel_level_test {

namespace {

// A processor with everything up to AVX-512, whatever this machine has.
ZCpuFeatures FullProcessor() {
  ZCpuRegisters r;
  r.maxLeaf = 13;
  r.leaf1Edx = (1u << 0) | (1u << 15) | (1u << 23) | (1u << 24) | (1u << 25) | (1u << 26);
  r.leaf1Ecx = (1u << 0) | (1u << 9) | (1u << 12) | (1u << 19) | (1u << 20) | (1u << 23) | (1u << 27) | (1u << 28);
  r.leaf7Ebx = (1u << 5) | (1u << 8) | (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
  r.leaf13Eax = 0xE7;
  r.xcr0 = 0xE7;
  return ZCpuFeatures::Decode(r);
}

class KernelLevelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ForceCpuFeatureLevel(-1);
    zkernel::ResetAllKernelSlots();
  }
};

// The cap lowers the level and clears what the lower level lacks, so the
// FFT's AVX copy and every other run-time choice follow; anything else
// leaves the detected processor alone (raising would crash).
TEST_F(KernelLevelTest, TheEnvironmentCapLowersTheLevelOnly) {
  const ZCpuFeatures full = FullProcessor();
  ASSERT_EQ(full.Level(), 9);
  struct Case {
    const char* text;
    int32_t level;
    bool avx, fma, avx2, avx512f;
  };
  const Case cases[] = {
      {nullptr, 9, true, true, true, true}, {"", 9, true, true, true, true},
      {"abc", 9, true, true, true, true},   {"12", 9, true, true, true, true},
      {"-1", 9, true, true, true, true},    {"8 ", 9, true, true, true, true},
      {"9", 9, true, true, true, true},     {"8", 8, true, true, true, false},
      {"7", 7, true, false, false, false},  {"6", 6, false, false, false, false},
      {"0", 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    const ZCpuFeatures capped = ZCpuFeatures::CapLevel(full, c.text);
    SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
    EXPECT_EQ(capped.Level(), c.level);
    EXPECT_EQ(capped.Has(ZCpuFeature::AVX), c.avx);
    EXPECT_EQ(capped.Has(ZCpuFeature::FMA), c.fma);
    EXPECT_EQ(capped.Has(ZCpuFeature::AVX2), c.avx2);
    EXPECT_EQ(capped.Has(ZCpuFeature::BMI2), c.avx2);
    EXPECT_EQ(capped.Has(ZCpuFeature::AVX512F), c.avx512f);
    EXPECT_EQ(capped.Has(ZCpuFeature::AVX512VL), c.avx512f);
    EXPECT_EQ(capped.Has(ZCpuFeature::SSE42), c.level >= 6);
    EXPECT_EQ(capped.Has(ZCpuFeature::SSE2), c.level >= 2);
  }
  // A cap above a smaller processor's level changes nothing.
  const ZCpuFeatures level7 = ZCpuFeatures::CapLevel(full, "7");
  EXPECT_EQ(ZCpuFeatures::CapLevel(level7, "9").Bits(), level7.Bits());
  EXPECT_EQ(ZCpuFeatures::CapLevel(level7, "9").Level(), 7);
}

// Run under SOLMERION_KERNEL_LEVEL (the dsp_tests_levelN runs): the slots
// choose the capped level's build.
TEST_F(KernelLevelTest, SlotsChooseTheBuildOfTheCappedLevel) {
  const int32_t detected = ZCpuFeatures::Decode(ZCpuFeatures::ReadRegisters()).Level();
  const char* text = std::getenv("SOLMERION_KERNEL_LEVEL");
  const int32_t expected = ZCpuFeatures::CapLevel(ZCpuFeatures::Decode(ZCpuFeatures::ReadRegisters()), text).Level();
  EXPECT_LE(expected, detected);
  EXPECT_EQ(ZCpuFeatures::Current().Level(), expected);
  EXPECT_EQ(GetCpuFeatureLevel(), expected);
  zkernel::ResetAllKernelSlots();
  const ZCpuTier tier = KernelTierForLevel(expected);
  float x[40] = {};
  zkernel::NegateInPlace(x, 40);
  zkernel::AddScaled(x, x, 40, 0.5f);
  zkernel::FillRamp(x, 40, 0.0, 0.25);
  EXPECT_EQ(zkernel::NegateInPlace.Current(), zkernel::NegateInPlace.Build(tier));
  EXPECT_EQ(zkernel::AddScaled.Current(), zkernel::AddScaled.Build(tier));
  EXPECT_EQ(zkernel::FillRamp.Current(), zkernel::FillRamp.Build(tier));
  if (text != nullptr && text[0] == '7' && text[1] == '\0') {
    EXPECT_EQ(zkernel::AddScaled.Current(), zkernel::AddScaled.Build(ZCpuTier::SSE));
  }
}

// Every slot of the table, once each; after the reset all hold their
// dispatchers, whatever they had chosen.
TEST_F(KernelLevelTest, ResetAllKernelSlotsReturnsEverySlotToItsDispatcher) {
  float x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  zkernel::NegateInPlace(x, 8);
  zkernel::ClampRange(x, x, 8, -1.0f, 1.0f);
  ASSERT_NE(zkernel::NegateInPlace.Current(), zkernel::NegateInPlace.Dispatcher());
  zkernel::ResetAllKernelSlots();
  std::set<const void*> slots;
  int32_t atDispatcher = 0;
  zkernel::ForEachKernelSlot([&](auto& slot) {
    slots.insert(&slot);
    if (slot.Current() == slot.Dispatcher()) ++atDispatcher;
  });
  // 193 slots; slot 143 (the byte scrambler, system/) is a plain pointer
  // chosen at load, the other 192 are kernel slots.
  EXPECT_EQ(slots.size(), 192u);
  EXPECT_EQ(atDispatcher, 192);
}

// Slot 80 shares AddScaled's very function where wide builds run; slot 140
// keeps its SSE build at level 9.
TEST_F(KernelLevelTest, SharedAndFallbackSlotsAtTheWideLevels) {
  for (const int32_t level : {8, 9}) {
    if (level > ZCpuFeatures::Current().Level()) continue;
    SCOPED_TRACE(level);
    ForceCpuFeatureLevel(level);
    zkernel::ResetAllKernelSlots();
    float dst[4] = {1, 2, 3, 4}, src[4] = {1, 1, 1, 1};
    zkernel::AddScaled(dst, src, 4, 0.5f);
    zkernel::ModAddScaled(dst, src, 4, 0.5f);
    EXPECT_EQ(zkernel::AddScaled.Current(), zkernel::ModAddScaled.Current());
    EXPECT_NE(zkernel::AddScaled.Current(), zkernel::AddScaled.Build(ZCpuTier::SSE));
    if (level == 9) {
      int64_t positions[4];
      int32_t produced = 0;
      zkernel::FillRampToLimit(positions, 4, 0, 1, 100, &produced);
      EXPECT_EQ(zkernel::FillRampToLimit.Current(), zkernel::FillRampToLimit.Build(ZCpuTier::SSE));
    }
  }
}

}  // namespace

}  // namespace kernel_level_test
