/*
 * Checks how a side-chain equalizer keeps its settings and applies its bands. The store tests fill
 * a node from XML text or from a saved equalizer, load it into a six-band fixture and compare the
 * result with the default layout. The last test designs two bands directly and measures an impulse
 * sent through Process. Band positions and cut frequencies are base-ten logarithms of hertz, so 3
 * means 1000 Hz.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/ZSideChainEqualizer.h"
#include "core/ZLock.h"
#include "params/ZListParameter.h"
#include "params/ZLogHertzValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZSignal.h"

namespace side_chain_eq_store_test {

namespace {

// Log10 of 20 Hz, the low end of the layout.
constexpr double kMinX = 1.3010299956639813;

void Parse(ZDataNode& node, const std::string& xml) {
  ZBlockStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  node.LoadFromStream(stream);
}

// A six-band side-chain equalizer in its default layout.
struct SixBands {
  SixBands() {
    eq.Lock = &lock;
    eq.SetBandCount(6);
    eq.ResetBands(false);
  }
  void Load(const std::string& xml) {
    ZDataNode node;
    Parse(node, xml);
    eq.Store(ZStoreContext{0, &node});
  }
  // Declared before eq, which holds a pointer to it, so the lock is destroyed after the equalizer.
  ZCriticalSection lock;
  ZSideChainEqualizer eq;
};

TEST(ZSideChainEqStore, DefaultLayoutSpacesSixBandsAndEnablesTheFourth) {
  SixBands t;
  ASSERT_EQ(t.eq.Bands.Count(), 6);
  for (int32_t j = 0; j < 6; ++j) {
    // Six bands split the three decades above 20 Hz into seven equal gaps: band 3 sits at 1.30103
    // + 12/7 = 3.0153, about 1036 Hz.
    EXPECT_NEAR(t.eq.Bands[j].X, kMinX + (j + 1) * 3.0 / 7.0, 1e-12) << j;
    EXPECT_EQ(t.eq.Bands[j].Enabled, j == 3) << j;
    EXPECT_DOUBLE_EQ(t.eq.Bands[j].CurrentX, t.eq.Bands[j].X) << j;
  }
  EXPECT_EQ(t.eq.Bands[0].Type, static_cast<int32_t>(ZEqBandType::LowShelf));
  EXPECT_EQ(t.eq.Bands[5].Type, static_cast<int32_t>(ZEqBandType::HighShelf));
  EXPECT_EQ(t.eq.Bands[2].Type, static_cast<int32_t>(ZEqBandType::Peak));

  t.eq.Bands[2].X = 3.0;
  // With false, the reset keeps an edited position, and CurrentX follows it from the default
  // 2.5867 to 3.0.
  t.eq.ResetBands(false);
  EXPECT_DOUBLE_EQ(t.eq.Bands[2].X, 3.0);
  EXPECT_DOUBLE_EQ(t.eq.Bands[2].CurrentX, 3.0);
}

TEST(ZSideChainEqStore, TwoPointsLoadTwoBandsClampedAndDisableTheRest) {
  SixBands t;
  // 0.69897 is log10 of 5 Hz, so the first point is raised to 20 Hz and its 30 dB cut to 24.
  // Loading two points also switches off band 3, which the default layout had on.
  t.Load("<Eq><Graph><point X=\"0.69897\" Y=\"30\"/><point X=\"3\" Y=\"-6\"/></Graph></Eq>");
  EXPECT_TRUE(t.eq.Bands[0].Enabled);
  EXPECT_TRUE(t.eq.Bands[1].Enabled);
  for (int32_t j = 2; j < 6; ++j) EXPECT_FALSE(t.eq.Bands[j].Enabled) << j;
  EXPECT_DOUBLE_EQ(t.eq.Bands[0].X, kMinX);
  EXPECT_DOUBLE_EQ(t.eq.Bands[0].Y, 24.0);
  EXPECT_DOUBLE_EQ(t.eq.Bands[1].X, 3.0);
  EXPECT_DOUBLE_EQ(t.eq.Bands[1].CurrentY, -6.0);
}

TEST(ZSideChainEqStore, SlopeNamesReadIgnoringCaseAndFallBackToTwelveDb) {
  struct Case {
    const char* text;
    int32_t index;
  };
  const Case cases[] = {{"hp 24", 3}, {"HP 120", 11}, {"Off", 0}, {"steep", 2}, {"", 2}};
  for (const Case& c : cases) {
    SixBands t;
    // 7 equals none of the expected indices, so a pass means that the load wrote the slope.
    t.eq.HighPassSlope->Value().StoreRaw(7);
    t.Load(std::string("<Eq HighPassType=\"") + c.text + "\"/>");
    EXPECT_EQ(t.eq.HighPassSlope->Get(), c.index) << c.text;
  }
  SixBands t;
  t.eq.HighPassSlope->Value().StoreRaw(7);
  t.eq.HighPassFrequency->SetValue(2.0);
  t.Load("<Eq/>");
  // An absent slope attribute keeps the old index, while an absent frequency goes back to 20 Hz.
  EXPECT_EQ(t.eq.HighPassSlope->Get(), 7);
  EXPECT_DOUBLE_EQ(t.eq.HighPassFrequency->Value(), kMinX);
}

TEST(ZSideChainEqStore, SavedSettingsReadBack) {
  SixBands t;
  t.eq.Bands[1].Y = -9.0;
  t.eq.AutoListenEnabled = true;
  t.eq.LowPassSlope->Value().StoreRaw(4);
  t.eq.LowPassFrequency->SetValue(3.5);
  ZDataNode node;
  t.eq.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  EXPECT_EQ(node.GetAttributeText(ZHashedName("LowPassType"), ZString()), ZString("LP 36"));

  SixBands u;
  u.eq.Store(ZStoreContext{0, &node});
  // Band 1 is off in the default layout, so this gain has to survive for a disabled band.
  EXPECT_DOUBLE_EQ(u.eq.Bands[1].Y, -9.0);
  EXPECT_TRUE(u.eq.Bands[3].Enabled);
  EXPECT_FALSE(u.eq.Bands[2].Enabled);
  EXPECT_TRUE(u.eq.AutoListenEnabled);
  EXPECT_EQ(u.eq.LowPassSlope->Get(), 4);
  EXPECT_DOUBLE_EQ(u.eq.LowPassFrequency->Value(), 3.5);
}

// Two bells, the second off on channel 0: parallel averaging gives
// (filtered + input) / 2, summing filtered + input.
TEST(ZSideChainEqProcess, ParallelBandsAverageOrSumWithTheInput) {
  for (int32_t mode : {1, 2}) {
    ZCriticalSection lock;
    ZSideChainEqualizer eq;
    eq.Lock = &lock;
    eq.SetBandCount(2);
    eq.ResetBands(true);
    // Without the cut parameters the two bells are the whole design, which the section count of 2
    // confirms.
    eq.HighPassFrequency.reset();
    eq.LowPassFrequency.reset();
    eq.ParallelAllowed = true;
    eq.ParallelMode = mode;
    for (int32_t j = 0; j < 2; ++j) {
      ZEqBand& band = eq.Bands[j];
      band.Enabled = true;
      band.Type = static_cast<int32_t>(ZEqBandType::Peak);
      band.HarmonicsMaxCount = 0;
      band.X = 3.0;
      band.Y = 12.0;
    }
    eq.Bands[1].L = false;
    eq.SetSampleRate(1, 48000.0);
    eq.Update();
    ASSERT_EQ(eq.SectionCount, 2);
    ZSideChainEqState state;
    eq.PrepareState(state);
    std::vector<float> ir = testsupport::Impulse(4096);
    eq.Process(0, state, ir.data(), ir.data(), 4096);
    const double gain = std::pow(10.0, 12.0 / 20.0);
    // 12 dB is a gain of 3.981, so averaging gives 2.491 or about 7.93 dB, and summing gives 4.981
    // or about 13.95 dB.
    const double expected = mode == 2 ? gain + 1.0 : (gain + 1.0) / 2.0;
    EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 4096, 1000.0, 48000.0), 20.0 * std::log10(expected), 0.05) << mode;
    EXPECT_NEAR(ir[4000], 0.0f, 1e-6f);
  }
}

}  // namespace

}  // namespace side_chain_eq_store_test
