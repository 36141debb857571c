/*
 * Checks the parameters that stand in front of the side-chain equalizer's bands, from their
 * defaults to their registration with a host. A normalized edit writes the band's own field, a
 * processing edit writes the Current copy the design uses, and a commit brings the copies of all
 * bands up to date. Edits also raise NeedsUpdate and post a band event, which waits in the global
 * pending list until ExecuteAll runs. The next processed block redesigns the sections and clears
 * the flag.
 */
#include "analysis/ZSideChainEqBandParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ZSideChainFilter.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "tests/params/ZTestParameterHost.h"

namespace side_chain_eq_band_parameters_test {

namespace {

using Base = ZSideChainEqBase;

// Counts the deliveries of the equalizer's band event.
class ZBandEventCounter : public ZEventReceiver {
 public:
  // Keeps only the latest sender, so a test has to check the count as well to know which edit was
  // delivered.
  void Handle(ZParameterEventPayload* payload) {
    ++count;
    sender = payload->sender;
  }
  int32_t count = 0;
  ZParameterBase* sender = nullptr;
};

TEST(ZSideChainEqBandParameters, OneGroupPerBandWithTheTableDefaults) {
  ZSideChainFilter filter;
  ZSideChainEqualizer& eq = filter.equalizer;
  ASSERT_EQ(eq.BandParameters.Count(), 6);
  ZSideChainEqBandParameters& third = eq.BandParameters[2];

  // Band 3 of 6 sits three sevenths of the range above 20 Hz (about 386 Hz),
  // as band 3 itself does.
  const double x = Base::kMinX + 3.0 * 3.0 / 7.0;
  // The range spans three decades from log10(20), so band 3 lies at 1.30103 + 9/7 = 2.58674, or
  // about 386 Hz.
  EXPECT_NEAR(third.Frequency.Part().Default(), x, 1e-12);
  EXPECT_NEAR(std::pow(10.0, x), 386.0, 0.5);
  EXPECT_NEAR(third.Frequency.Part().Value(), eq.Bands[2].X, 1e-12);
  EXPECT_NEAR(third.Frequency.Part().Inc(), 0.00075, 1e-12);
  EXPECT_NEAR(third.Frequency.Part().MaxInc(), 0.0075, 1e-12);
  EXPECT_TRUE(third.Frequency.HasHostFlag(ZParameterBase::kHostFineRamp));

  EXPECT_EQ(third.Gain.Part().Default(), 0.0);
  // Steps are fractions of the range: 48 dB / 4000 = 0.012 and 48 dB / 400 = 0.12. The frequency
  // follows the same rule, with 3 decades / 4000 = 0.00075.
  EXPECT_NEAR(third.Gain.Part().Inc(), 0.012, 1e-12);
  EXPECT_NEAR(third.Gain.Part().MaxInc(), 0.12, 1e-12);
  EXPECT_EQ(third.Gain.GetValueText().ToU16(), u"0.00 dB");
  EXPECT_NEAR(third.Q.Part().Default(), ZEqBand::kDefaultWidth, 1e-15);
  EXPECT_NEAR(third.Q.Part().Inc(), 0.00025, 1e-15);
  // The part holds the band's width, while the text shows the resulting Q, 0.7071 rounded to two
  // places.
  EXPECT_EQ(third.Q.GetValueText().ToU16(), u"0.71");
  EXPECT_EQ(third.HarmonicsSemitones.Part().Default(), 12.0);
  EXPECT_TRUE(third.HarmonicsSemitones.HasHostFlag(ZParameterBase::kHostStepped));
  EXPECT_EQ(third.Type.GetValueCount(), kEqBandTypeCount);

  // Long names carry the band number; none has an ID, an owner or host
  // visibility.
  EXPECT_EQ(third.Frequency.GetName(false).ToU16(), u"Frequency 3");
  EXPECT_EQ(third.HarmonicsSemitones.GetName(false).ToU16(), u"Harmonics semitones 3");
  EXPECT_EQ(third.HarmonicsSemitones.GetName(true).ToU16(), u"Semitones");
  for (int32_t k = 0; k < ZSideChainEqBandParameters::kParameterCount; ++k) {
    EXPECT_TRUE(third[k].Id().IsEmpty());
    // The owner is set only when the group is registered with a host, which the registration tests
    // check.
    EXPECT_EQ(third[k].Owner(), nullptr);
    EXPECT_FALSE(third[k].HasHostFlag(ZParameterBase::kHostVisible));
  }
}

TEST(ZSideChainEqBandParameters, EditsReachTheBandAndCommitSnapsEveryBand) {
  ZSideChainFilter filter;
  ZSideChainEqualizer& eq = filter.equalizer;
  ZSideChainEqBandParameters& p = eq.BandParameters[1];
  ZEqBand& band = eq.Bands[1];

  p.Gain.SetNormalized(1.0);
  EXPECT_EQ(band.Y, 24.0);
  EXPECT_EQ(band.CurrentY, 0.0);  // the design's copy waits for the commit
  // A quarter of the range from -24 to 24 dB is -24 + 12 = -12. This path writes the design's copy
  // and leaves Y at 24, as the commit below shows.
  p.Gain.SetProcessingNormalized(0.25);
  EXPECT_EQ(band.CurrentY, -12.0);
  p.Enable.SetNormalized(1.0);
  EXPECT_TRUE(band.Enabled);
  p.Type.SetNormalized(1.0);
  EXPECT_EQ(band.Type, kEqBandTypeCount - 1);
  p.Harmonics.SetNormalized(0.5);
  EXPECT_EQ(band.HarmonicsDepth, 0.5);

  eq.Bands[4].X = 3.0;  // an edit elsewhere, made without its parameter
  // Committing one parameter copies the fields of all bands. The -12 gives way to Y, and band 5
  // gets its new X across although its own parameter never ran.
  p.Gain.CommitValue();
  EXPECT_EQ(band.CurrentY, 24.0);
  EXPECT_EQ(eq.Bands[4].CurrentX, 3.0);

  // A width that does not move reports no change.
  const double n = p.Q.GetNormalized();
  EXPECT_FALSE(p.Q.SetNormalized(n));
  EXPECT_TRUE(p.Q.SetNormalized(0.5));

  // The value part reads the band's own field.
  band.Y = -6.0;
  EXPECT_EQ(p.Gain.Part().Value(), -6.0);
}

// The editor thread flags and posts; the event reaches its listener once on
// the user-interface tick, and the next block redesigns.
TEST(ZSideChainEqBandParameters, AnEditOnASecondThreadPostsOneEventAndTheNextBlockRedesigns) {
  ZSideChainFilter filter;
  ZCriticalSection lock;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  filter.ConfigureState(state);
  std::vector<float> block(256, 0.5f);
  // Uses up the first design, so that a raised flag later on can only come from the edits.
  filter.Process(state, block.data(), block.data(), 256, false);
  ASSERT_FALSE(filter.equalizer.NeedsUpdate.load());
  const int32_t sectionsBefore = filter.equalizer.SectionCount;

  ZBandEventCounter counter;
  filter.equalizer.BandChanged.AddListener(&counter, &ZBandEventCounter::Handle);
  ZSideChainEqBandParameters& p = filter.equalizer.BandParameters[1];
  std::thread editor([&] {
    // One hold of the lock covers the whole edit, so nothing else that takes it can come between
    // enabling the band and setting its gain.
    ZLockGuard guard(&lock);
    p.Enable.SetNormalized(1.0);
    p.Gain.SetNormalized(0.75);
    p.Gain.CommitValue();
  });
  editor.join();

  EXPECT_TRUE(filter.equalizer.NeedsUpdate.load());
  // Two edits and a commit still make one pending event, because later posts join the one already
  // waiting.
  EXPECT_EQ(filter.equalizer.BandChanged.PendingCount(), 1);
  EXPECT_EQ(counter.count, 0);
  // Listeners run inside this call, on the thread that makes it, and not on the editor thread.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(counter.count, 1);
  // The event names the first edit, Enable, and not the gain that joined it afterwards.
  EXPECT_EQ(counter.sender, &p.Enable);

  filter.Process(state, block.data(), block.data(), 256, false);
  EXPECT_FALSE(filter.equalizer.NeedsUpdate.load());
  // Band 2 is now on, at -24 + 0.75 * 48 = 12 dB, and adds to the design.
  EXPECT_GT(filter.equalizer.SectionCount, sectionsBefore);
}

}  // namespace

namespace {

// The band count is set before the parameters are created, so that there is one group for each
// band. The names are copied out because the host and its rows end with this function.
std::vector<std::u16string> RegisteredNames(ZSideChainFilter& filter, const char* prefix, int32_t bands) {
  filter.equalizer.SetBandCount(bands);
  filter.equalizer.CreateBandParameters(ZString(prefix));
  filter.equalizer.ResetBands(false);
  ZTestParameterHost host;
  filter.equalizer.BandParameters.RegisterParameters(host);
  std::vector<std::u16string> names;
  for (const auto& row : host.rows) {
    EXPECT_EQ(row->parameter->Owner(), &host);
    names.push_back(ZString(row->fullName).ToU16());
  }
  return names;
}

TEST(ZSideChainEqBandParameters, RegistrationEntersSevenRowsPerBandInBandOrder) {
  ZSideChainFilter filter;
  const std::vector<std::u16string> names = RegisteredNames(filter, "", 6);
  // Six bands of seven rows make 42. Row k of band n sits at 7 * (n - 1) + k, so index 41 is the
  // last row of band 6, and index 63 below is the first of band 10.
  ASSERT_EQ(names.size(), 42u);
  const std::u16string first[7] = {u"EQ 1 - Enable", u"EQ 1 - Frequency", u"EQ 1 - Gain",     u"EQ 1 - Q",
                                   u"EQ 1 - Type",   u"EQ 1 - Harmonics", u"EQ 1 - Semitones"};
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(names[k], first[k]);
  EXPECT_EQ(names[7], u"EQ 2 - Enable");
  EXPECT_EQ(names[41], u"EQ 6 - Semitones");

  ZSideChainFilter grouped;
  EXPECT_EQ(RegisteredNames(grouped, "Follower", 6)[0], u"Follower - EQ 1 - Enable");
  // No bands is a valid count: creating and registering run through and enter nothing.
  ZSideChainFilter none;
  EXPECT_TRUE(RegisteredNames(none, "", 0).empty());
  ZSideChainFilter ten;
  const std::vector<std::u16string> tenth = RegisteredNames(ten, "", 10);
  ASSERT_EQ(tenth.size(), 70u);
  EXPECT_EQ(tenth[63], u"EQ 10 - Enable");
}

}  // namespace

}  // namespace side_chain_eq_band_parameters_test
