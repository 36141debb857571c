/*
 * Checks how the side-chain equalizer turns its bands and cuts into filter sections. Tests set
 * fields directly, and nothing of that shows until Update runs the design; SectionCount, Sections
 * and the two cut cascades then hold the result. A band gives its own section, followed by
 * harmonic copies or by repeats for its order, unless a listening mode replaces the whole set. The
 * cuts are kept apart from the band sections. Update also marks a change, which PostChanged queues
 * as one event and NotifyChanged passes to the listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZSideChainEqTestSupport.h"
#include "analysis/EqShapeGraph.h"
#include "core/ZEvent.h"

namespace side_chain_eq_design_test {

namespace {

// Values of a designed section's type field, compared as plain integers. Bands use the separate
// ZEqBandType.
constexpr int32_t kPeak = 0;
constexpr int32_t kLowPass = 4;
constexpr int32_t kHighPass = 5;
constexpr int32_t kOnePoleLowPass = 6;
constexpr int32_t kOnePoleHighPass = 7;
constexpr int32_t kBandPass = 8;

// The designed frequencies, rounded to 1e-6 Hz (10^log10 f is f only to
// rounding).
std::vector<double> Frequencies(const ZTestEqualizer& t) {
  std::vector<double> f;
  for (int32_t i = 0; i < t.eq.SectionCount; ++i) f.push_back(std::round(t.Section(i).frequency * 1e6) / 1e6);
  return f;
}

TEST(ZSideChainEqCuts, StayOffAtTheEdgesOfTheRange) {
  ZTestEqualizer t(0, 48000.0);
  t.Update();
  EXPECT_FALSE(t.eq.LowCutActive) << "20 Hz leaves the low cut off";
  EXPECT_FALSE(t.eq.HighCutActive) << "20000 Hz leaves the high cut off";

  ZTestEqualizer low(0, 22050.0);
  low.HighCut(15000.0, 2);
  low.Update();
  EXPECT_FALSE(low.eq.HighCutActive) << "15000 Hz lies above 0.499 of 22050 Hz";
  ZTestEqualizer high(0, 44100.0);
  // The limit moves with the rate: 0.499 * 22050 is about 11003 Hz, below the cut, while 0.499 *
  // 44100 is about 22006 Hz, above it.
  high.HighCut(15000.0, 2);
  high.Update();
  EXPECT_TRUE(high.eq.HighCutActive);
}

TEST(ZSideChainEqCuts, SlopesGiveButterworthCascadesOrOnePoles) {
  struct Case {
    int32_t slope;
    int32_t count;
    int32_t type;
    std::vector<double> q;
  };
  // Slope 1 is a single one-pole, and a slope n from 2 up gives n - 1 second-order sections. Slope
  // 0 still counts as active but has no section. The Butterworth Qs come highest first: slope 3
  // starts with 1 / (2 sin(pi/8)) = 1.3066, and slope 11 with 1 / (2 sin(pi/40)) = 6.3727.
  const Case cases[] = {{0, 0, 0, {}},
                        {1, 1, kOnePoleHighPass, {0.7071067811865476}},
                        {2, 1, kHighPass, {0.7071067812}},
                        {3, 2, kHighPass, {1.3065629649, 0.5411961001}},
                        {11, 10, kHighPass, {6.3727474216}}};
  for (const Case& c : cases) {
    ZTestEqualizer t(0, 48000.0);
    // 21 Hz lies just above the 20 Hz edge at which the low cut stays off.
    t.LowCut(21.0, c.slope);
    t.Update();
    SCOPED_TRACE(c.slope);
    EXPECT_TRUE(t.eq.LowCutActive);
    ASSERT_EQ(t.eq.LowCut.Count, c.count);
    for (size_t k = 0; k < c.q.size(); ++k) {
      EXPECT_EQ(t.eq.LowCut.Sections[k].type, c.type);
      EXPECT_DOUBLE_EQ(t.eq.LowCut.Sections[k].q, c.q[k]);
      EXPECT_NEAR(t.eq.LowCut.Sections[k].frequency, 21.0, 1e-9);
    }
  }
  ZTestEqualizer t(0, 48000.0);
  t.HighCut(8000.0, 1);
  t.Update();
  ASSERT_TRUE(t.eq.HighCutActive);
  ASSERT_EQ(t.eq.HighCut.Count, 1);
  EXPECT_EQ(t.eq.HighCut.Sections[0].type, kOnePoleLowPass);
  // The same equalizer is designed again: the one-pole goes, and 4 - 1 = 3 second-order sections
  // take its place.
  t.HighCut(8000.0, 4);
  t.Update();
  ASSERT_EQ(t.eq.HighCut.Count, 3);
  EXPECT_EQ(t.eq.HighCut.Sections[2].type, kLowPass);
}

TEST(ZSideChainEqCuts, ListeningToABandSwitchesThemOff) {
  ZTestEqualizer t(1, 48000.0);
  t.LowCut(100.0, 3);
  t.Update();
  EXPECT_TRUE(t.eq.LowCutActive);
  t.eq.ListenActive = true;
  t.eq.ListenBand = 0;
  t.Update();
  EXPECT_FALSE(t.eq.LowCutActive);
  // Cleared so that the listen band pass alone has to switch the cut off.
  t.eq.ListenActive = false;
  t.eq.ListenBandPass = true;
  t.Update();
  EXPECT_FALSE(t.eq.LowCutActive);
}

TEST(ZSideChainEqBands, HarmonicCopiesHalveTheGainEachOctaveUpToNyquist) {
  ZTestEqualizer t;
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0).HarmonicsDepth = 0.5;
  t.Update();
  ASSERT_EQ(t.eq.SectionCount, 5);
  // Twelve semitones double the frequency, and the depth of 0.5 halves the gain in dB at each
  // step. The next copy, at 32 kHz, would lie above the 24 kHz Nyquist limit, so the series ends
  // at five sections.
  const double hz[] = {1000.0, 2000.0, 4000.0, 8000.0, 16000.0};
  const double db[] = {6.0, 3.0, 1.5, 0.75, 0.375};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(t.Section(i).frequency, hz[i], 1e-9 * hz[i]) << i;
    EXPECT_NEAR(t.Section(i).gain, db[i], 1e-12) << i;
    EXPECT_EQ(t.Section(i).type, kPeak);
    EXPECT_NEAR(t.Section(i).q, 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(t.eq.Sections[i].Left, 1);
    EXPECT_EQ(t.eq.Sections[i].Right, 1);
  }

  // Without depth only the band's own section.
  t.Band().HarmonicsDepth = 0.0;
  t.Update();
  EXPECT_EQ(t.eq.SectionCount, 1);
}

TEST(ZSideChainEqBands, LinearCopiesFollowTheHarmonicSeries) {
  ZTestEqualizer t;
  ZEqBand& band = t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
  band.HarmonicsDepth = 0.9;
  band.HarmonicsLinear = true;
  t.Update();
  // The band's own section and 16 copies reach 17 kHz. The series ends there by count, as 18 kHz
  // would still lie below Nyquist.
  ASSERT_EQ(t.eq.SectionCount, 17);
  double q = 1.0 / std::sqrt(2.0);
  for (int32_t i = 0; i < 17; ++i) {
    EXPECT_NEAR(t.Section(i).frequency, 1000.0 * (i + 1), 1e-6) << i;
    EXPECT_NEAR(t.Section(i).q, q, 1e-12) << i;
    // Unlike the octave copies, which keep their Q, these get narrower as they rise: 0.7071, then
    // 0.9 * 0.7071 + 2 = 2.6364, then 4.3728.
    q = 0.9 * q + 2.0;
  }

  // Semitones other than 12 raise the multiples to 2^(s/12) / 2.
  band.HarmonicsSemitones = 24.0;
  t.Update();
  ASSERT_GE(t.eq.SectionCount, 3);
  // The exponent is 2^(24/12) / 2 = 2, so the multiples 2 and 3 become 4 and 9.
  EXPECT_NEAR(t.Section(1).frequency, 4000.0, 1e-6);
  EXPECT_NEAR(t.Section(2).frequency, 9000.0, 1e-6);
}

TEST(ZSideChainEqBands, ACopyWhoseFlagIsOffIsSkippedAndTheSeriesGoesOn) {
  ZTestEqualizer t;
  ZEqBand& band = t.SetBand(0, ZEqBandType::LowShelf, 1000.0, 6.0);
  band.HarmonicsDepth = 0.5;
  // Flag 0 belongs to the first copy, at 2 kHz, and not to the band's own section. The skipped
  // copy still counts for the gain, so the one at 4 kHz gets 6 * 0.5 * 0.5 = 1.5 dB.
  band.HarmonicOn[0] = false;
  t.Update();
  EXPECT_EQ(Frequencies(t), (std::vector<double>{1000.0, 4000.0, 8000.0, 16000.0}));
  EXPECT_NEAR(t.Section(1).gain, 1.5, 1e-12);

  band.HarmonicsSemitones = 7.0;
  band.HarmonicOn[0] = true;
  // The limit counts copies only, which makes three sections with the band's own. Seven semitones
  // put them at about 1.498 and 2.245 times the base frequency.
  band.HarmonicsMaxCount = 2;
  t.Update();
  ASSERT_EQ(t.eq.SectionCount, 3);
  EXPECT_NEAR(t.Section(1).frequency, 1000.0 * std::pow(2.0, 7.0 / 12.0), 1e-6);
  EXPECT_NEAR(t.Section(2).frequency, 1000.0 * std::pow(2.0, 14.0 / 12.0), 1e-6);
}

TEST(ZSideChainEqBands, PassBandsRepeatForTheirOrderWithinBounds) {
  struct Case {
    int32_t order;
    int32_t sections;
  };
  // A damaged preset's order must not make the audio thread design (and
  // allocate) millions of sections: the design takes 0..15.
  const Case cases[] = {{0, 1}, {3, 4}, {15, 16}, {100000000, 16}, {-7, 1}};
  for (const Case& c : cases) {
    ZTestEqualizer t;
    t.SetBand(0, ZEqBandType::HighPass, 500.0, 0.0).Order = c.order;
    t.Update();
    ASSERT_EQ(t.eq.SectionCount, c.sections) << c.order;
    for (int32_t i = 0; i < c.sections; ++i) {
      EXPECT_EQ(t.Section(i).type, kHighPass);
      EXPECT_NEAR(t.Section(i).frequency, 500.0, 1e-9);
    }
    EXPECT_EQ(t.Band().Order, c.order) << "the stored value is kept";
  }
  // A negative copy count keeps the bell's own section.
  ZTestEqualizer t;
  ZEqBand& bell = t.SetBand(0, ZEqBandType::Peak, 500.0, 3.0);
  bell.HarmonicsDepth = 0.5;
  // Taken as no copies at all, even though the depth asks for some.
  bell.HarmonicsMaxCount = -3;
  t.Update();
  EXPECT_EQ(t.eq.SectionCount, 1);
  // A count this large never comes into play, because Nyquist ends the series first.
  bell.HarmonicsMaxCount = 1000;
  t.Update();
  EXPECT_EQ(t.eq.SectionCount, 6);  // 500 Hz .. 16 kHz
}

TEST(ZSideChainEqBands, FrequenciesStayBetween20HzAndBelowNyquist) {
  ZTestEqualizer t(1, 44100.0);
  t.SetBand(0, ZEqBandType::Peak, 30000.0, 3.0);
  t.Update();
  // The upper limit is 1 Hz below Nyquist: 44100 / 2 - 1.
  EXPECT_DOUBLE_EQ(t.Section(0).frequency, 22049.0);
  t.SetBand(0, ZEqBandType::Peak, 5.0, 3.0);
  t.Update();
  EXPECT_DOUBLE_EQ(t.Section(0).frequency, 20.0);
  // The scale multiplies the band's frequency in the design: 1000 Hz becomes 2000 Hz.
  t.eq.FrequencyScale = 2.0;
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 3.0);
  t.Update();
  EXPECT_NEAR(t.Section(0).frequency, 2000.0, 1e-9);
}

TEST(ZSideChainEqBands, ParallelSeriesFoldBackIntoTheLowestOctave) {
  ZTestEqualizer t;
  t.eq.ParallelAllowed = true;
  t.eq.ParallelMode = 1;
  t.SetBand(0, ZEqBandType::Peak, 5000.0, 6.0).HarmonicsDepth = 0.9;
  t.Update();
  ASSERT_GE(t.eq.SectionCount, 4);
  EXPECT_NEAR(t.Section(2).frequency, 20000.0, 1e-6);
  // 40 kHz folds to 2^(5 + frac(log2 40000)).
  const double octave = std::log2(40000.0);
  // log2(40000) is about 15.288, so the copy lands at 2^5.288 = 39.06 Hz. That is 40000 / 1024,
  // ten octaves down, and lies in the octave from 32 to 64 Hz.
  EXPECT_NEAR(t.Section(3).frequency, std::exp2(5.0 + octave - std::floor(octave)), 1e-9);

  // At 32 kHz a copy at 20 kHz lies above Nyquist without being folded:
  // the series ends there rather than design an unstable section.
  ZTestEqualizer slow(1, 32000.0);
  slow.eq.ParallelAllowed = true;
  slow.eq.ParallelMode = 1;
  slow.SetBand(0, ZEqBandType::Peak, 10000.0, 6.0).HarmonicsDepth = 0.9;
  slow.Update();
  EXPECT_EQ(slow.eq.SectionCount, 1);
}

TEST(ZSideChainEqBands, ListeningPlaysWhatTheBandRemoves) {
  ZTestEqualizer t(2);
  t.SetBand(0, ZEqBandType::LowPass, 2000.0, 0.0).Order = 1;
  t.SetBand(1, ZEqBandType::Peak, 1000.0, 6.0).HarmonicsDepth = 0.5;
  t.eq.ListenActive = true;
  t.eq.ListenBand = 0;
  t.Update();
  ASSERT_EQ(t.eq.SectionCount, 2) << "only the listened band";
  // The low pass removes what lies above 2 kHz, so listening turns it into a high pass. Its order
  // of 1 still gives two sections.
  EXPECT_EQ(t.Section(0).type, kHighPass);
  EXPECT_EQ(t.Section(1).type, kHighPass);

  // A bell: one section H - 1 of the bell whose gain adds the direct path,
  // which at the centre is the band's own gain.
  t.eq.ListenActive = false;
  t.eq.AutoListenEnabled = true;
  t.eq.ListenBand = 7;  // clamped to the last band
  t.Update();
  // The bell's harmonic copies are left out while listening, despite its depth of 0.5.
  ASSERT_EQ(t.eq.SectionCount, 1);
  EXPECT_EQ(t.Section(0).type, kPeak);
  // A gain of 6 dB is a factor of 1.9953. With the direct path added it is 2.9953, or about 9.53
  // dB, and taking the direct path off again leaves 6 dB at the centre.
  EXPECT_NEAR(t.Section(0).gain, 20.0 * std::log10(1.0 + std::pow(10.0, 6.0 / 20.0)), 1e-12);
  EqShapeGraph graph(&t.eq, 0);
  graph.Refresh();
  // The graph takes log10 of the frequency, so 3.0 is 1000 Hz. Far from the centre the bell is
  // close to 1, and the difference H - 1 almost vanishes.
  EXPECT_NEAR(graph.ResponseDb(3.0), 6.0, 1e-9);
  EXPECT_LT(graph.ResponseDb(std::log10(50.0)), -20.0);
}

TEST(ZSideChainEqBands, TheListenBandPassReplacesEveryBand) {
  ZTestEqualizer t;
  t.SetBand(0, ZEqBandType::Peak, 1000.0, 6.0);
  t.eq.ListenBandPass = true;
  // Above the limit on purpose: the design brings it down to 0.499 * 48000 = 23952 Hz.
  t.eq.ListenFrequency = 30000.0;
  t.eq.ListenWidth = 1.0;
  t.Update();
  ASSERT_EQ(t.eq.SectionCount, 1);
  EXPECT_EQ(t.Section(0).type, kBandPass);
  EXPECT_DOUBLE_EQ(t.Section(0).frequency, 0.499 * 48000.0);
  EXPECT_NEAR(t.Section(0).q, 0.05, 1e-12);
}

TEST(ZSideChainEqBands, SkippedBandsGainScaleAndStereoDifference) {
  ZTestEqualizer t(3, 48000.0, 2);
  t.SetBand(0, ZEqBandType::Peak, 100.0, 3.0);
  t.SetBand(1, ZEqBandType::Peak, 1000.0, 3.0).Mute = true;
  t.SetBand(2, ZEqBandType::Peak, 5000.0, 3.0).Enabled = false;
  t.LowCut(40.0, 2);
  t.Update();
  // The muted and the disabled band leave no section. The low cut does not show here either,
  // because it has a cascade of its own.
  EXPECT_EQ(Frequencies(t), (std::vector<double>{100.0}));
  EXPECT_FALSE(t.eq.StereoDifference);

  // Taking the band off one channel is enough to make the two sides differ; the section then
  // carries 0 for left and 1 for right.
  t.Band(0).L = false;
  t.Update();
  EXPECT_TRUE(t.eq.StereoDifference);
  EXPECT_EQ(t.eq.Sections[0].Left, 0);
  EXPECT_EQ(t.eq.Sections[0].Right, 1);
  t.eq.ChannelCount = 1;
  t.Update();
  EXPECT_FALSE(t.eq.StereoDifference) << "mono has no difference";

  // Scales the gain in dB: 3 * 0.5 = 1.5. At a scale of 0 the bell would do nothing, so it is not
  // designed at all.
  t.eq.GainScale = 0.5f;
  t.Update();
  EXPECT_NEAR(t.Section(0).gain, 1.5, 1e-12);
  t.eq.GainScale = 0.0f;
  t.Update();
  EXPECT_EQ(t.eq.SectionCount, 0);
  EXPECT_TRUE(t.eq.LowCutActive) << "the cuts stay";
}

TEST(ZSideChainEqBands, NoRateChangesNothingAndFewerBandsThanTheCount) {
  ZTestEqualizer t(2);
  t.SetBand(0, ZEqBandType::Peak, 100.0, 3.0);
  t.Update();
  // The second band was never set up, yet it adds a section with its initial settings.
  ASSERT_EQ(t.eq.SectionCount, 2);
  // Cleared by hand, so that a design run in spite of the missing rate would show by raising it
  // again.
  t.eq.GraphChanged = false;
  t.eq.SampleRate = 0.0;
  t.SetBand(0, ZEqBandType::Peak, 200.0, 3.0);
  t.eq.Update();
  EXPECT_EQ(t.eq.SectionCount, 2);
  // The old design stays in use, although the band already holds 200 Hz.
  EXPECT_NEAR(t.Section(0).frequency, 100.0, 1e-9);
  EXPECT_FALSE(t.eq.GraphChanged);

  // A load may leave fewer bands than the count: only those are designed.
  t.eq.SampleRate = 48000.0;
  t.eq.Bands.Truncate(1);
  t.eq.Update();
  EXPECT_EQ(t.eq.SectionCount, 1);
}

class ZChangeCounter : public ZEventReceiver {
 public:
  void OnChanged(ZSideChainEqChange* change) {
    ++count;
    sender = change->sender;
  }
  int count = 0;
  ZSideChainEqBase* sender = nullptr;
};

TEST(ZSideChainEqBands, AnUpdateReachesTheChangeListenersThroughTheUserInterfaceSide) {
  // The list outlives the equalizer: an event remembers the list it was
  // last queued on and leaves it when it goes.
  ZPendingEventList pending;
  ZTestEqualizer t;
  ZChangeCounter counter;
  t.eq.Changed.AddListener(&counter, &ZChangeCounter::OnChanged);
  EXPECT_FALSE(t.eq.PostChanged(pending)) << "nothing before an update";
  // An update only leaves a mark. Two in a row leave the same one, which the first PostChanged
  // turns into an event and the second no longer finds.
  t.Update();
  t.Update();
  EXPECT_TRUE(t.eq.PostChanged(pending));
  EXPECT_FALSE(t.eq.PostChanged(pending)) << "one event for the updates since the last post";
  EXPECT_EQ(counter.count, 0) << "deferred";
  // The listener runs inside this call, so the count can be checked right after it.
  pending.ExecuteAll();
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.sender, &t.eq);

  struct View : ZSideChainEqListener {
    void Invalidate() override { ++repaints; }
    int repaints = 0;
  } view;
  t.eq.Listener = &view;
  // No update has run since the post, yet the first call repaints, so the listener's notice is
  // kept apart from the event's. The second call finds it used up.
  t.eq.NotifyChanged();
  t.eq.NotifyChanged();
  EXPECT_EQ(view.repaints, 1);
}

}  // namespace

}  // namespace side_chain_eq_design_test
