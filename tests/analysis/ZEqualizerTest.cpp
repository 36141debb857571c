/*
 * Tests the side-chain equalizer as a whole: its channel records, its filter stages on real tones,
 * and the storing of its settings. Owner describes channel count, rate and lock, and Setup applies
 * such a description again whenever one of them changes. The signal tests change fields or band
 * parameters, let the equalizer recompute, and measure the level of a sine after Process. The
 * settings test saves and loads twice, because the first save rounds the band numbers and only the
 * second can be compared exactly.
 */
#include "analysis/ZEqualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ZLock.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZSignal.h"

namespace equalizer_test {

namespace {

using testsupport::Sine;
using testsupport::ToneLevelDb;

ZEqualizerOwner Owner(int32_t channels, double rate, ZLock* lock = nullptr) {
  ZEqualizerOwner owner;
  owner.channels = channels;
  owner.sampleRate = rate;
  owner.lock = lock;
  return owner;
}

bool IsZero(const ZFilterSectionState& s) { return s.x1 == 0.0 && s.x2 == 0.0 && s.y1 == 0.0 && s.y2 == 0.0; }

TEST(ZEqualizer, AFreshOneHasTheSideChainOnAndEveryStageOff) {
  ZEqualizer eq(Owner(1, 44100.0));
  EXPECT_TRUE(eq.enabled);
  EXPECT_FALSE(eq.lowPassActive);
  EXPECT_FALSE(eq.highPassActive);
  EXPECT_FALSE(eq.equalizerEnabled);
  // Bands and BandParameters run in parallel: index 3 in the one and in the other mean the same
  // band in the signal test below.
  EXPECT_EQ(eq.equalizer.Bands.Count(), 6);
  EXPECT_EQ(eq.equalizer.BandParameters.Count(), 6);
  EXPECT_EQ(eq.sampleRate, 44100.0);
  EXPECT_EQ(eq.ChannelCount(), 1);
  EXPECT_TRUE(eq.IsPrepared());
  EXPECT_EQ(eq.windowLength, 0.01);
}

// Records are added silent and removed with their equalizer states; the
// capacity is the count up to 2, else the power of two that holds it.
TEST(ZEqualizer, ChannelRecordsGrowSilentAndShrinkFreeingTheirStates) {
  // Declared before the equalizer so that it outlives it; the equalizer keeps only the pointer and
  // hands the same one to its nested equalizers.
  ZCriticalSection lock;
  ZEqualizer eq(Owner(1, 48000.0, &lock));
  EXPECT_EQ(eq.Lock(), &lock);
  EXPECT_EQ(eq.equalizer.Lock, &lock);
  EXPECT_EQ(eq.engine.sideChain.equalizer.Lock, &lock);
  // Switched on before the next set-up, which then has to give each channel its equalizer state.
  eq.equalizerEnabled = true;

  eq.Setup(Owner(4, 48000.0, &lock));
  ASSERT_EQ(eq.ChannelCount(), 4);
  EXPECT_EQ(eq.ChannelCapacity(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    ZSideChainFilterState& s = eq.Channel(i);
    EXPECT_TRUE(IsZero(s.lowPass) && IsZero(s.highPass) && IsZero(s.preFilter[3]) && IsZero(s.kWeighting[1]));
    ASSERT_NE(s.equalizer, nullptr) << "channel " << i;  // made at set-up, not in the block
  }

  eq.Setup(Owner(3, 48000.0, &lock));
  EXPECT_EQ(eq.ChannelCount(), 3);
  // Three channels still need a capacity of 4, so nothing shrinks here; one channel brings it down
  // to 1, and five take it up to 8.
  EXPECT_EQ(eq.ChannelCapacity(), 4);
  eq.Setup(Owner(1, 48000.0, &lock));
  EXPECT_EQ(eq.ChannelCount(), 1);
  EXPECT_EQ(eq.ChannelCapacity(), 1);
  eq.Setup(Owner(5, 48000.0, &lock));
  EXPECT_EQ(eq.ChannelCapacity(), 8);
}

TEST(ZEqualizer, TheHighCutFollowsTheRate) {
  struct Case {
    double rate;
    bool active;
  };
  for (const Case& c : {Case{44100.0, true}, Case{22050.0, false}}) {
    ZEqualizer eq(Owner(1, 44100.0));
    // 15000 Hz lies below half of 44100 (22050) but above half of 22050 (11025), so the cut can
    // only work at the first rate. Setup has to decide this anew, since the equalizer was built at
    // 44100.
    eq.maximumFrequency = 15000.0;
    eq.Setup(Owner(1, c.rate));
    EXPECT_EQ(eq.lowPassActive, c.active) << c.rate;
  }
}

// Two channels of one sine through the set-up detector; the level of the
// tone in the last half, in dB against the input.
double ThroughDb(ZEqualizer& eq, double hz) {
  const int64_t n = 48000;
  const std::vector<float> in = Sine(n, hz, 48000.0, 0.5);
  double db = 0.0;
  for (int32_t ch = 0; ch < 2; ++ch) {
    std::vector<float> out(in.size());
    // 48000 samples make exactly 96 blocks of 500, so the last block ends with the buffers. The
    // filter states carry over from block to block, and measuring only the second half leaves out
    // their settling.
    for (int64_t at = 0; at < n; at += 500) eq.Process(ch, in.data() + at, out.data() + at, 500, true);
    const double level =
        ToneLevelDb(out.data() + n / 2, n / 2, hz, 48000.0) - ToneLevelDb(in.data() + n / 2, n / 2, hz, 48000.0);
    // Channel 0 sets the reference, so the check below has effect only for channel 1, which must
    // match it.
    if (ch == 0) db = level;
    EXPECT_NEAR(level, db, 1e-6) << "both channels alike";
  }
  return db;
}

TEST(ZEqualizer, TheFilterStageShapesRealSignals) {
  ZCriticalSection lock;
  ZEqualizer eq(Owner(2, 48000.0, &lock));
  eq.minimumFrequency = 1000.0;
  // Writing minimumFrequency only sets a number; this call derives the high-pass stage from it for
  // the given rate.
  eq.UpdateBandLimits(48000.0);
  ASSERT_TRUE(eq.highPassActive);
  // 100 Hz is a decade below the cut, where a second-order slope reaches about -40 dB.
  EXPECT_LE(ThroughDb(eq, 100.0), -39.0);
  EXPECT_NEAR(ThroughDb(eq, 10000.0), 0.0, 0.1);

  // The enabled default band (the fourth, about 1036 Hz) raised 12 dB,
  // against the same settings with the equalizer off.
  const double hz = std::pow(10.0, eq.equalizer.Bands[3].X);
  ASSERT_NEAR(hz, 1036.0, 0.5);
  eq.Setup(Owner(2, 48000.0, &lock));
  const double off = ThroughDb(eq, hz);
  eq.equalizerEnabled = true;
  ZSideChainEqBandParameters& band = eq.equalizer.BandParameters[3];
  // On a scale from -24 to 24 dB, 0.75 is -24 + 0.75 * 48 = 12. The value is committed before
  // Update and Setup run, so that the measurement sees it.
  band.Gain.SetNormalized(0.75);  // +12 dB
  band.Gain.CommitValue();
  eq.Update();
  eq.Setup(Owner(2, 48000.0, &lock));
  // The high-pass at 1000 Hz also weakens this tone, but equally in both runs, so the difference
  // leaves just the band's gain.
  EXPECT_NEAR(ThroughDb(eq, hz) - off, 12.0, 0.1);
}

enum class Form { kXml, kZbx };

void Through(const ZDataNode& node, ZDataNode& copy, Form form) {
  ZBlockStream stream;
  if (form == Form::kXml)
    node.SaveXml(stream, false);
  else
    node.SaveZbx(stream, false);
  stream.Seek(0, kSeekStart);
  copy.LoadFromStream(stream);
}

// A band point keeps its numbers to twelve significant digits, so the
// loaded bands and their designs agree to that rounding.
void ExpectSameSections(const ZSideChainEqualizer& a, const ZSideChainEqualizer& b) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from indexing
  // past the shorter list.
  ASSERT_EQ(a.SectionCount, b.SectionCount);
  for (int32_t i = 0; i < a.SectionCount; ++i) {
    const ZFilterSection& x = a.Sections[i].Section;
    const ZFilterSection& y = b.Sections[i].Section;
    EXPECT_EQ(x.type, y.type);
    EXPECT_NEAR(x.b0, y.b0, 1e-9);
    EXPECT_NEAR(x.b1, y.b1, 1e-9);
    EXPECT_NEAR(x.b2, y.b2, 1e-9);
    EXPECT_NEAR(x.p1, y.p1, 1e-9);
    EXPECT_NEAR(x.p2, y.p2, 1e-9);
  }
}

void ExpectIdenticalSections(const ZSideChainEqualizer& a, const ZSideChainEqualizer& b) {
  ASSERT_EQ(a.SectionCount, b.SectionCount);
  for (int32_t i = 0; i < a.SectionCount; ++i) {
    const ZFilterSection& x = a.Sections[i].Section;
    const ZFilterSection& y = b.Sections[i].Section;
    EXPECT_TRUE(x.type == y.type && x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.p1 == y.p1 && x.p2 == y.p2)
        << "section " << i;
  }
}

TEST(ZEqualizer, SettingsTravelThroughBothDocumentForms) {
  ZEqualizer eq(Owner(2, 48000.0));
  eq.minimumFrequency = 80.0;
  eq.maximumFrequency = 9000.0;
  eq.gain = 2.0;
  eq.itu1770 = true;
  eq.equalizerEnabled = true;
  // A second band beside the one enabled by default, so that more than one section is compared
  // later.
  eq.equalizer.Bands[1].Enabled = true;
  eq.equalizer.Bands[1].Y = -4.5;
  eq.equalizer.Bands[3].X = 3.2;
  eq.equalizer.SnapBands();
  eq.Update();
  ASSERT_GT(eq.equalizer.SectionCount, 1);

  for (Form form : {Form::kXml, Form::kZbx}) {
    ZDataNode saved(ZString("Follower"));
    eq.Store(ZStoreContext{ZStoreContext::kSaving, &saved}, true);
    ZDataNode read;
    Through(saved, read, form);
    ZEqualizer loaded(Owner(2, 48000.0));
    loaded.Store(ZStoreContext{0, &read}, true);
    // Run after the load and before the sections are compared, as they are computed from the
    // loaded settings.
    loaded.Update();
    EXPECT_EQ(loaded.minimumFrequency, 80.0);
    EXPECT_EQ(loaded.maximumFrequency, 9000.0);
    EXPECT_EQ(loaded.gain, 2.0);
    EXPECT_TRUE(loaded.itu1770);
    ASSERT_TRUE(loaded.equalizerEnabled);
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(loaded.equalizer.Bands[i].Enabled, eq.equalizer.Bands[i].Enabled) << i;
      // Twelve significant digits of a number near 3 leave an error of at most 5e-12, well within
      // this tolerance.
      EXPECT_NEAR(loaded.equalizer.Bands[i].X, eq.equalizer.Bands[i].X, 1e-10) << i;
      EXPECT_NEAR(loaded.equalizer.Bands[i].Y, eq.equalizer.Bands[i].Y, 1e-10) << i;
    }
    ExpectSameSections(eq.equalizer, loaded.equalizer);
    // Once stored, the numbers travel exactly.
    ZDataNode again(ZString("Follower"));
    // The loaded numbers already fit in twelve digits, so saving them again loses nothing and the
    // checks below can ask for exact equality.
    loaded.Store(ZStoreContext{ZStoreContext::kSaving, &again}, true);
    ZDataNode reread;
    Through(again, reread, form);
    ZEqualizer second(Owner(2, 48000.0));
    second.Store(ZStoreContext{0, &reread}, true);
    second.Update();
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(second.equalizer.Bands[i].X, loaded.equalizer.Bands[i].X) << i;
    ExpectIdenticalSections(loaded.equalizer, second.equalizer);
    // No Setup follows the load that turned the equalizer on, yet the channel must already hold
    // its state.
    EXPECT_NE(loaded.Channel(1).equalizer, nullptr);
  }
}

}  // namespace

}  // namespace equalizer_test
