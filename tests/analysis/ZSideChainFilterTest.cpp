/*
 * Covers the filter chain that shapes a side-chain key: gain, band limits, fixed pre-filter and
 * weighting sections, the quadrature rectifier, stored settings and the built-in equalizer. Tests
 * set the public fields first and then call SetSampleRate, which designs the sections, before they
 * run blocks through Process with a per-channel state. Results are read as exact samples, as
 * coefficients or as the level of an impulse response at chosen frequencies. The last tests follow
 * an equalizer edit through its lock and NeedsUpdate flag, including a block that finds the lock
 * taken.
 */
#include "analysis/ZSideChainFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZSignal.h"

namespace side_chain_filter_test {

namespace {

void Parse(ZDataNode& node, const std::string& xml) {
  ZBlockStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  node.LoadFromStream(stream);
}

// The context holds a pointer to the node, so the node must outlive it; the flags tell Store
// whether to write or to read.
ZStoreContext Saving(ZDataNode& node) { return ZStoreContext{ZStoreContext::kSaving, &node}; }
ZStoreContext Loading(ZDataNode& node) { return ZStoreContext{0, &node}; }

TEST(ZSideChainFilter, EverythingOffCopiesOrLeavesTheBufferAlone) {
  ZSideChainFilter filter;
  filter.SetSampleRate(48000.0);
  EXPECT_FALSE(filter.IsActive());
  ZSideChainFilterState state;
  const std::vector<float> in = testsupport::Noise(300, 3);
  // 7.0 is a marker: a sample that Process failed to copy would keep it and break the comparison.
  std::vector<float> out(300, 7.0f);
  filter.Process(state, in.data(), out.data(), 300, true);
  EXPECT_EQ(out, in);
  std::vector<float> same = in;
  filter.Process(state, same.data(), same.data(), 300, true);
  EXPECT_EQ(same, in);

  // The new gain takes effect in the next block without another SetSampleRate.
  filter.gain = 0.5;
  EXPECT_TRUE(filter.IsActive());
  filter.Process(state, in.data(), out.data(), 300, true);
  EXPECT_FLOAT_EQ(out[10], in[10] * 0.5f);
}

TEST(ZSideChainFilter, BandLimitsAreDesignedOnlyInsideTheirRange) {
  struct Case {
    bool enabled;
    double minimumHz, maximumHz;
    bool highPass, lowPass;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // At 44100 Hz the Nyquist limit is 22050 Hz. A maximum of 19998 Hz gives a low-pass, while
  // 20000, 20000.5 and 23000 give none; a minimum of 21.0 Hz gives a high-pass, while 20.0 and
  // 20.9 give none. The limits are decided separately, so one may be active without the other.
  const Case cases[] = {
      {true, 20.0, 20000.5, false, false}, {true, 20.0, 19998.0, false, true}, {true, 20.0, 23000.0, false, false},
      {true, 20.9, 20000.0, false, false}, {true, 21.0, 20000.0, true, false}, {false, 100.0, 5000.0, false, false},
      // Damaged documents: no diverging section.
      {true, 0.0, -5.0, false, false},     {true, nan, nan, false, false},
  };
  for (const Case& c : cases) {
    ZSideChainFilter filter;
    filter.enabled = c.enabled;
    filter.minimumFrequency = c.minimumHz;
    filter.maximumFrequency = c.maximumHz;
    filter.SetSampleRate(44100.0);
    EXPECT_EQ(filter.highPassActive, c.highPass) << c.minimumHz;
    EXPECT_EQ(filter.lowPassActive, c.lowPass) << c.maximumHz;
  }
  ZSideChainFilter filter;
  filter.enabled = true;
  filter.SetSampleRate(44100.0);
  filter.resonance = 0.0;
  filter.maximumFrequency = 5000.0;
  // 5000 Hz alone would be a valid maximum, so it is the zero resonance that has to prevent the
  // design.
  filter.UpdateBandLimits(44100.0);
  EXPECT_FALSE(filter.lowPassActive);
}

TEST(ZSideChainFilter, TheLowPassShapesTheKey) {
  ZSideChainFilter filter;
  filter.enabled = true;
  filter.maximumFrequency = 1000.0;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  std::vector<float> ir = testsupport::Impulse(8192);
  filter.Process(state, ir.data(), ir.data(), 8192, true);
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 100.0, 48000.0), 0.0, 0.1);
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 1000.0, 48000.0), -3.01, 0.1);
  // One decade above the cutoff a first-order slope would reach only about -20 dB, so this bound
  // requires a steeper one.
  EXPECT_LT(testsupport::ResponseDb(ir.data(), 8192, 10000.0, 48000.0), -35.0);
}

TEST(ZSideChainFilter, PreFilterRowAboveNyquistPasses) {
  ZSideChainFilter filter;
  filter.SetSampleRate(11025.0);
  // At 11025 Hz the Nyquist limit is 5512.5 Hz. A row that cannot be placed below it becomes b0 =
  // 1 with zeros elsewhere, so its output equals its input; row 2 still fits and stays a real
  // filter.
  const ZFilterSection& s = filter.preFilter[3];
  EXPECT_EQ(s.b0, 1.0);
  EXPECT_EQ(s.b1, 0.0);
  EXPECT_EQ(s.b2, 0.0);
  EXPECT_EQ(s.p1, 0.0);
  EXPECT_EQ(s.p2, 0.0);
  EXPECT_NE(filter.preFilter[2].b1, 0.0);
}

TEST(ZSideChainFilter, KWeightingMatchesTheBroadcastCoefficientsAt48k) {
  ZSideChainFilter filter;
  filter.SetSampleRate(48000.0);
  // p1 and p2 are feedback terms that are added, so their signs are opposite to those of the usual
  // denominator. At zero frequency the shelf has gain (1.53512 - 2.69170 + 1.19839) / (1 - 1.69066
  // + 0.73248), which is 1.
  const ZFilterSection& shelf = filter.kWeighting[0];
  EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-3);
  EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-3);
  EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-3);
  EXPECT_NEAR(shelf.p1, 1.69065929318241, 1e-3);
  EXPECT_NEAR(shelf.p2, -0.73248077421585, 1e-3);
  const ZFilterSection& highPass = filter.kWeighting[1];
  // 1 - 2 + 1 = 0, so this section blocks a constant input completely.
  EXPECT_NEAR(highPass.b0, 1.0, 1e-3);
  EXPECT_NEAR(highPass.b1, -2.0, 1e-3);
  EXPECT_NEAR(highPass.b2, 1.0, 1e-3);
  EXPECT_NEAR(highPass.p1, 1.99004745483398, 1e-3);
  EXPECT_NEAR(highPass.p2, -0.99007225036621, 1e-3);
}

// With exact quadrature the envelope of a unit sine lies in 0.854 .. 0.924
// (cos 22.5 degrees times 1 and times cos 22.5 degrees again); the chains
// are 90 degrees apart within about 1.2 degrees, which widens that to
// about 0.845 .. 0.931. A single full-wave rectifier would swing 0 .. 1.
TEST(ZSideChainFilter, QuadratureRectifierGivesAnAlmostFlatEnvelope) {
  constexpr double kRate = 44100.0;
  constexpr int64_t kCount = 22050;
  for (double hz : {50.0, 200.0, 1000.0, 5000.0, 15000.0}) {
    ZSideChainFilter filter;
    filter.threePhase = true;
    filter.SetSampleRate(kRate);
    ZSideChainFilterState state;
    std::vector<float> x = testsupport::Sine(kCount, hz, kRate, 1.0);
    filter.Process(state, x.data(), x.data(), static_cast<int32_t>(kCount), true);
    // The first quarter of a second is left out because the filters are still settling; the second
    // half still holds 12.5 periods of the 50 Hz tone.
    for (int64_t i = kCount / 2; i < kCount; ++i) {
      ASSERT_GE(x[i], 0.845f) << hz << " Hz at " << i;
      ASSERT_LE(x[i], 0.931f) << hz << " Hz at " << i;
    }
  }
  ZSideChainFilter filter;
  filter.threePhase = true;
  filter.SetSampleRate(kRate);
  ZSideChainFilterState state;
  const std::vector<float> sine = testsupport::Sine(512, 1000.0, kRate);
  std::vector<float> out(512);
  // With false as the last argument the sine comes back bit for bit, although threePhase is set.
  filter.Process(state, sine.data(), out.data(), 512, false);
  EXPECT_EQ(out, sine);
}

TEST(ZSideChainFilter, DefaultsWriteNothing) {
  ZSideChainFilter filter;
  ZDataNode node;
  filter.Store(Saving(node), true);
  EXPECT_EQ(node.Attributes().Count(), 0);
  EXPECT_EQ(node.SubItems().Count(), 0);
}

TEST(ZSideChainFilter, LoadingResetsMissingKeysAndProvidesTheEqualizerNode) {
  ZSideChainFilter filter;
  // Values other than the defaults, so the load has to put them back itself when their keys are
  // missing.
  filter.maxQ = 3.0;
  filter.threePhase = true;
  ZDataNode node;
  Parse(node, "<Dyn SideChainEqEnabled=\"1\" SideChainMinF=\"80\"/>");
  filter.Store(Loading(node), true);
  EXPECT_TRUE(filter.equalizerEnabled);
  EXPECT_FALSE(filter.threePhase);
  EXPECT_DOUBLE_EQ(filter.maxQ, 0.5);
  EXPECT_DOUBLE_EQ(filter.minimumFrequency, 80.0);
  // Loading adds this child to the node it reads from, since the XML had none; a caller's node can
  // therefore grow.
  ASSERT_NE(node.FindSubItem(ZString("SideChainEq")), nullptr);
  // An empty graph loads no band: the default layout, every band off.
  ASSERT_EQ(filter.equalizer.Bands.Count(), 6);
  EXPECT_NEAR(filter.equalizer.Bands[3].X, 1.3010299956639813 + 4.0 * 3.0 / 7.0, 1e-12);
  // The fourth band is on in a fresh default layout, so the empty graph must have switched it off.
  EXPECT_FALSE(filter.equalizer.Bands[3].Enabled);

  ZSideChainFilter other;
  other.maxQ = 3.0;
  other.minimumFrequency = 50.0;
  // The node still holds SideChainMinF = 80, but with false the load passes over it and 50 stays.
  // Saving with false likewise leaves out both values, although neither is a default, and still
  // writes the equalizer switch.
  other.Store(Loading(node), false);
  EXPECT_DOUBLE_EQ(other.maxQ, 3.0);
  EXPECT_DOUBLE_EQ(other.minimumFrequency, 50.0);
  ZDataNode saved;
  other.Store(Saving(saved), false);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("SideChainMaxQ")));
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("SideChainMinF")));
  EXPECT_TRUE(saved.HasAttribute(ZHashedName("SideChainEqEnabled")));
}

TEST(ZSideChainFilter, EqualizerRunsAfterConfigurationAndRedesignsWhenFlagged) {
  ZCriticalSection lock;
  ZSideChainFilter filter;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  filter.ConfigureState(state);
  // The fourth band is the one the default layout enables, so setting its position and gain is
  // enough to hear it.
  ZEqBand& band = filter.equalizer.Bands[3];
  band.X = std::log10(1000.0);
  band.Y = 12.0;
  filter.equalizer.SnapBands();
  // The request comes after the edit is finished; the next block that gets the lock designs the
  // bands and clears the flag.
  filter.equalizer.NeedsUpdate.store(true);
  std::vector<float> ir = testsupport::Impulse(8192);
  filter.Process(state, ir.data(), ir.data(), 8192, true);
  EXPECT_FALSE(filter.equalizer.NeedsUpdate.load());
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 1000.0, 48000.0), 12.0, 0.2);
  // A bell at 1000 Hz leaves 50 Hz alone, which tells it apart from a plain 12 dB gain.
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 50.0, 48000.0), 0.0, 0.3);
}

// While the user-interface thread holds the equalizer's lock for a band
// edit, a block neither waits for it nor loses the request: the next block
// after the release designs the bands.
TEST(ZSideChainFilter, ABlockNeverWaitsForABandEditAndDesignsAfterIt) {
  ZCountingCriticalSection lock;
  ZSideChainFilter filter;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  filter.ConfigureState(state);
  std::vector<float> ir = testsupport::Impulse(8192);
  filter.Process(state, ir.data(), ir.data(), 8192, true);
  // This thread plays the audio thread. The watch starts after one block has run with the lock
  // free, so the contested block falls inside it.
  ZLockWaits::Watch(pthread_self());

  // The hand-over between the threads: 1 means that the editor holds the lock and has flagged its
  // edit, 2 that the block has run and the lock may go.
  std::atomic<int> stage{0};
  std::thread editor([&] {
    ZLockGuard hold(&lock);
    ZEqBand& band = filter.equalizer.Bands[3];
    band.X = std::log10(1000.0);
    band.Y = 12.0;
    filter.equalizer.SnapBands();
    filter.equalizer.NeedsUpdate.store(true);
    stage = 1;
    // Bounded, so that a block that does wait shows as a failure, not a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (stage.load() != 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  ir = testsupport::Impulse(8192);
  filter.Process(state, ir.data(), ir.data(), 8192, true);
  EXPECT_TRUE(filter.equalizer.NeedsUpdate.load()) << "the design waits for a later block";
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 1000.0, 48000.0), 0.0, 0.3) << "no equalizer this once";
  // One block found the lock taken, so one skip is counted and the key passed without the
  // equalizer.
  EXPECT_EQ(filter.equalizerSkips, 1);
  stage = 2;
  editor.join();
  EXPECT_EQ(lock.Waits().Totals().waits, 0);

  ir = testsupport::Impulse(8192);
  // The new impulse must start from rest, or the tail of earlier blocks would mix into the
  // measured response.
  filter.ResetChannel(state);
  filter.Process(state, ir.data(), ir.data(), 8192, true);
  EXPECT_FALSE(filter.equalizer.NeedsUpdate.load());
  EXPECT_NEAR(testsupport::ResponseDb(ir.data(), 8192, 1000.0, 48000.0), 12.0, 0.2);
  // The watch is static and would otherwise carry over into later tests.
  ZLockWaits::WatchNobody();
}

}  // namespace

}  // namespace side_chain_filter_test
