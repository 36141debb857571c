// The crossover module on real audio: the bands of each split mode sum back
// to the input (exactly, as an all-pass, or delayed by the latency), the
// level, stereo and gain rules, latency and tail per mode with the latency
// event, and the mute keys of the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "modules/crossover/ZBandSplitter.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace band_splitter_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;
// Fixture::Run handles whole blocks only, so the test signals are multiples of this; the impulse
// of 16384 samples is 32 blocks.
constexpr int32_t kBlock = 512;

// Maps a list index to its normalized place, index / (count - 1): item 1 of a three-item list
// becomes 0.5. The list needs at least two values, or the division is by zero. Both the edited and
// the processing value are set, so the choice does not depend on one being passed on to the other.
void Select(ZListParameter& p, int32_t index) {
  const double n = index / static_cast<double>(p.GetValueCount() - 1);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

// The band limits hold log10 of their frequency, so 200 Hz is set as about 2.301. Passing plain Hz
// to Jump would ask for an absurdly high limit.
double Log10Hz(double hz) { return std::log10(hz); }

struct Counter : ZEventReceiver {
  int count = 0;
  void On(ZPluginEventPayload*) { ++count; }
};

// Holds one splitter set up without a container, the listener for its latency event, and the
// helpers that run signals through it. The module keeps its filter state from one Run to the next,
// so a test that compares two runs has to reset it or take a second Fixture.
struct Fixture {
  Fixture(int32_t bands, int32_t channels = 2, double rate = kRate) : bands(bands) {
    ZPluginDescription description;
    std::unique_ptr<ZAudioPlugin> made = ZBandSplitter::Create(description);
    module.reset(static_cast<ZBandSplitter*>(made.release()));
    module->ProcessingOptionsEnabled = false;
    module->MaySleep = false;
    module->Initialize();
    module->SetOutputGroupCount(bands);
    // A container's children run every channel (the surround mode).
    if (channels > 2) module->Settings.ChannelMode = 11;
    module->HostSampleRate = rate;
    module->HostChannelCount = channels;
    module->Setup();
    // The listener joins after Setup, so the counter holds no latency events raised during the
    // set-up itself.
    module->OnLatencyChanged.AddListener(&latencyEvents, &Counter::On);
  }
  // The product's instance: "Analog", "6dB/oct A", 80 Hz, 200 Hz, 2 kHz, 8 kHz.
  void ProductSettings() {
    Select(module->CrossoverMode, ZBandSplitter::kAnalog);
    Select(module->Slope, 0);
    const double limits[] = {80.0, 200.0, 2000.0, 8000.0};
    // Five bands have four borders, so only limits 0 to 3 are set. The module holds a fifth limit
    // here, which keeps its default.
    for (int32_t i = 0; i < 4; ++i) Jump(*module->BandLimits[static_cast<size_t>(i)], Log10Hz(limits[i]));
  }
  // Order matters: the change notices go out first, then the pending events are executed, so
  // events the notices queue run in the same call. Tests that need a mode's filters built call
  // this after Select and before Run.
  void Deliver() {
    module->DeliverChangeNotices();
    ZGlobalPendingEvents().ExecuteAll();
  }
  // Runs x (left; right = rightScale * x, or the noise given) through in
  // blocks; returns per band and channel the output.
  std::vector<std::vector<std::vector<float>>> Run(const std::vector<float>& x, const std::vector<float>* right = nullptr) {
    const int32_t channels = module->ChannelCount;
    std::vector<std::vector<std::vector<float>>> result(
        static_cast<size_t>(bands), std::vector<std::vector<float>>(static_cast<size_t>(channels)));
    Buffers in(*module, 1, kBlock), out(*module, bands, kBlock);
    // Steps through whole blocks; a remainder shorter than kBlock is dropped and the result is
    // shorter by that much. With 1200 samples, blocks start at 0 and 512 and the last 176 samples
    // are never played.
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
      for (int32_t c = 0; c < channels; ++c) {
        // Only channel 1 takes the second signal. Channels 2 and up get x, like channel 0, which
        // the four-channel test below relies on for its expected sums.
        const std::vector<float>& src = c == 1 && right != nullptr ? *right : x;
        in.Set(c, std::vector<float>(src.begin() + static_cast<long>(at), src.begin() + static_cast<long>(at + kBlock)));
      }
      moduletest::Run(*module, in, out);
      for (int32_t b = 0; b < bands; ++b)
        for (int32_t c = 0; c < channels; ++c) {
          const std::vector<float>& o = out.Channel(c, b);
          auto& r = result[static_cast<size_t>(b)][static_cast<size_t>(c)];
          // Appending each block makes the result continuous, so index i in a band lines up with
          // index i of x, apart from any latency.
          r.insert(r.end(), o.begin(), o.end());
        }
    }
    return result;
  }
  // Adds one channel of all the bands sample by sample in float, so the sum carries rounding of
  // its own; comparisons with the input therefore use a small tolerance instead of equality. At
  // least one band is needed, since the length is taken from band 0.
  static std::vector<float> Sum(const std::vector<std::vector<std::vector<float>>>& bands, int32_t c) {
    std::vector<float> s(bands[0][static_cast<size_t>(c)].size(), 0.0f);
    for (const auto& band : bands)
      for (size_t i = 0; i < s.size(); ++i) s[i] += band[static_cast<size_t>(c)][i];
    return s;
  }

  int32_t bands;
  std::unique_ptr<ZBandSplitter> module;
  Counter latencyEvents;
};

TEST(BandSplitter, SixLanesGiveFiveLimitsAndSixGainsWhateverTheOutputCount) {
  for (const int32_t outputs : {2, 5}) {
    Fixture f(outputs);
    ASSERT_EQ(f.module->BandLimits.size(), 5u);
    ASSERT_EQ(f.module->BandGains.size(), 6u);
    EXPECT_EQ(f.module->BandCount, outputs);
    // The defaults lie evenly on a log scale over 20 Hz to 20 kHz, in steps of 1000^(1/6), about
    // 3.162: 20 x 3.162 = 63.2, then 200, 632, 2000 and 6325 Hz. They depend on the six lanes, not
    // on the number of outputs.
    const double hz[] = {63.245553203367585, 200.0, 632.45553203367585, 2000.0, 6324.5553203367585};
    for (int32_t i = 0; i < 5; ++i) {
      // The parameter's value is log10 of Hz, hence the power of ten; the tolerance is relative,
      // so it is as strict at 63 Hz as at 6 kHz.
      EXPECT_NEAR(std::pow(10.0, f.module->BandLimits[static_cast<size_t>(i)]->Value().Value()), hz[i], 1e-6 * hz[i]);
    }
    // Ids and names count from 1 while the vectors count from 0, so entry 0 is "BandLimit1".
    EXPECT_TRUE(f.module->BandLimits[0]->Id() == "BandLimit1");
    EXPECT_TRUE(f.module->BandLimits[4]->GetName(false) == "Band limit 5");
    EXPECT_TRUE(f.module->BandGains[5]->Id() == "BandGain6");
  }
  EXPECT_EQ(ZBandSplitter::Type().OutputCount, -2);
  EXPECT_TRUE(ZBandSplitter::Type().SettingsId == "BandSplitter");
}

TEST(BandSplitter, ProductBandsSumToTheInput) {
  Fixture f(5);
  f.ProductSettings();
  const std::vector<float> x = testsupport::Noise(8 * kBlock, 4, 0.5);
  const auto bands = f.Run(x);
  for (int32_t c = 0; c < 2; ++c) {
    const std::vector<float> s = Fixture::Sum(bands, c);
    EXPECT_LT(testsupport::MaxAbsDifference(s.data(), x.data(), static_cast<int64_t>(x.size())), 1e-6);
  }
  // Each band holds its own range: band 0 carries 50 Hz, band 4 12 kHz.
  const std::vector<float> low = testsupport::Sine(16 * kBlock, 50.0, kRate, 0.5);
  const auto split = f.Run(low);
  // Only the second half of the 8192 samples is measured, so the start of the sine and what the
  // filters still hold from the noise have died away. The factor of 10 asks for at least 20 dB
  // between the bands.
  EXPECT_GT(testsupport::Rms(split[0][0].data() + 4096, 4096), testsupport::Rms(split[3][0].data() + 4096, 4096) * 10);
  EXPECT_EQ(f.module->GetPluginLatency(), 0);
  EXPECT_EQ(f.module->GetPluginTailSize(), 4096);
}

TEST(BandSplitter, SteepAnalogBandsSumToAnAllPass) {
  Fixture f(5);
  f.ProductSettings();
  Select(f.module->Slope, 3);
  // An all-pass changes phase but not level, so the sum cannot be compared with the input sample
  // by sample. The summed bands' impulse response is taken instead and its level read at single
  // frequencies. 80, 2000 and 8000 Hz are crossover points, where neighbouring bands that fail to
  // add in phase would show a dip.
  const std::vector<float> x = testsupport::Impulse(16384);
  const std::vector<float> s = Fixture::Sum(f.Run(x), 0);
  for (const double hz : {30.0, 80.0, 150.0, 440.0, 2000.0, 5000.0, 8000.0, 15000.0})
    EXPECT_NEAR(testsupport::ResponseDb(s.data(), static_cast<int64_t>(s.size()), hz, kRate), 0.0, 0.01) << hz;
}

TEST(BandSplitter, FIRModesSumToTheDelayedInput) {
  for (const int32_t mode : {ZBandSplitter::kAnalogLP, ZBandSplitter::kLinearPhase}) {
    Fixture f(3);
    // The slope has to be steep here: with a first-order slope "Analog LP" runs as "Analog", and
    // there would be no FIR bank to check.
    Select(f.module->Slope, 3);
    Select(f.module->CrossoverMode, mode);
    f.Deliver();
    // The bank arrives for the next block.
    f.Run(testsupport::Impulse(kBlock, 0, 0.0f));
    ASSERT_NE(f.module->FIR(), nullptr);
    EXPECT_EQ(f.module->FIR()->length, 2048);
    EXPECT_EQ(f.module->EffectiveMode, mode);
    const int32_t latency = f.module->GetPluginLatency();
    // The latency is one and a half times the bank's length, 2048 + 1024, and the tail twice the
    // latency, 6144 samples.
    EXPECT_EQ(latency, 3072);
    EXPECT_EQ(f.module->GetPluginTailSize(), 2 * latency);
    const std::vector<float> x = testsupport::Noise(16 * kBlock, 8, 0.5);
    const std::vector<float> s = Fixture::Sum(f.Run(x), 0);
    // Only the linear-phase sum is compared with a delayed copy of the input; for "Analog LP" the
    // checks end with the bank, the mode, the latency and the tail.
    if (mode != ZBandSplitter::kLinearPhase) continue;
    double residual = 0.0, signal = 0.0;
    // Starts at 3072 + 2048 = 5120, one filter length after the first delayed sample, so the
    // filters are filled with signal. That leaves 3072 of the 8192 samples, and i - latency never
    // goes below zero.
    for (size_t i = static_cast<size_t>(latency) + 2048; i < x.size(); ++i) {
      const double d = s[i] - x[i - static_cast<size_t>(latency)];
      residual += d * d;
      signal += static_cast<double>(x[i]) * x[i];
    }
    // Compares energies, so -60 dB means that the error holds less than a millionth of the
    // signal's energy.
    EXPECT_LT(10.0 * std::log10(residual / signal), -60.0);
  }
}

TEST(BandSplitter, LatencyAndTailPerModeWithOneEventPerChange) {
  struct Case {
    int32_t mode, latency, tail;
  };
  for (const Case c : {Case{ZBandSplitter::kSpectrum, 2048, 4096}, Case{ZBandSplitter::kTonalTransient, 2048, 4096},
                       Case{11, 2048, 4096}, Case{ZBandSplitter::kLevel, 0, 0}, Case{ZBandSplitter::kPanorama, 0, 0},
                       Case{ZBandSplitter::kMidSide, 0, 0}}) {
    Fixture f(3);
    // Read before the mode is chosen, so the difference below counts only what this change sets
    // off.
    const int before = f.latencyEvents.count;
    Select(f.module->CrossoverMode, c.mode);
    f.Deliver();
    f.Run(testsupport::Noise(2 * kBlock, 1, 0.1));
    EXPECT_EQ(f.module->GetPluginLatency(), c.latency) << c.mode;
    EXPECT_EQ(f.module->GetPluginTailSize(), c.tail) << c.mode;
    // The event belongs to a change of latency, not of mode: going to 2048 samples gives one
    // event, while the modes that stay at 0 give none.
    EXPECT_EQ(f.latencyEvents.count - before, c.latency != 0 ? 1 : 0) << c.mode;
    // The same update again announces nothing.
    f.module->RequestProcessingReset();
    // Running a block after the requested reset lets the module go through its update again with
    // the same mode. The count must stay as it was, because the latency has not moved.
    f.Run(testsupport::Noise(kBlock, 1, 0.1));
    EXPECT_EQ(f.latencyEvents.count - before, c.latency != 0 ? 1 : 0) << c.mode;
  }
}

TEST(BandSplitter, MuteKeysAnalyzerItemAndSoloFlags) {
  // The same Store call loads and saves; kSaving selects the direction. The prefix flag is given
  // both ways, so the keys are looked up and written alike.
  constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  ZDataNode loaded;
  ZDataNode* analyzer = loaded.ProvideSubItem(ZString("Analyzer"));
  analyzer->SetAttribute(ZHashedName("Smoothness"), ZVariant(0.05));
  analyzer->SetAttribute(ZHashedName("WindowType"), ZVariant(ZString("Hann")));
  loaded.SetAttribute(ZHashedName("Mute1"), ZVariant(int32_t{1}));
  loaded.SetAttribute(ZHashedName("Mute2"), ZVariant(ZString("0")));
  // A text other than "0" counts as muted, as the expected flags show: the integer 1 and "yes" set
  // their flags, "0" does not.
  loaded.SetAttribute(ZHashedName("Mute3"), ZVariant(ZString("yes")));
  Fixture f(5);
  f.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &loaded});
  // The mute keys count from 0, unlike the band ids, so "Mute1" is flag 1. There is a flag for
  // each of the six lanes, although only five bands are put out.
  const std::vector<uint8_t> want{0, 1, 0, 1, 0, 0};
  EXPECT_EQ(f.module->MuteFlags, want);

  ZDataNode saved;
  f.module->Store(ZStoreContext{kSave, &saved});
  for (int32_t i = 0; i < 6; ++i) {
    const char* keys[] = {"Mute0", "Mute1", "Mute2", "Mute3", "Mute4", "Mute5"};
    const ZString key(keys[i]);
    const bool has = saved.HasAttribute(ZHashedName(key));
    // Only muted bands are written; a missing key stands for unmuted. "Mute2" was loaded as "0"
    // and so does not come back.
    EXPECT_EQ(has, i == 1 || i == 3) << i;
    if (has) {
      // GetAttribute takes no key here: it reads the attribute that HasAttribute has just found,
      // so no other lookup may come between the two.
      EXPECT_EQ(saved.GetAttribute().GetString().ToU16(), u"1");
    }
  }
  ZDataNode* kept = saved.FindSubItem(ZString("Analyzer"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetAttributeText(ZHashedName("WindowType"), ZString()).ToU16(), u"Hann");
  // Compared with the text of the loaded node, not with a literal, so the check does not depend on
  // how 0.05 is written out.
  EXPECT_EQ(kept->GetAttributeText(ZHashedName("Smoothness"), ZString()).ToU16(),
            analyzer->GetAttributeText(ZHashedName("Smoothness"), ZString()).ToU16());

  // One band left unmuted of five: its solo flag.
  ZDataNode solo;
  // Bands 0, 1, 3 and 4 are muted, leaving band 2 alone of the five in use. Flag 5 is unmuted as
  // well, but lies beyond the band count and must not prevent the solo.
  for (const char* key : {"Mute0", "Mute1", "Mute3", "Mute4"}) solo.SetAttribute(ZHashedName(key), ZVariant(int32_t{1}));
  f.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &solo});
  const std::vector<uint8_t> soloWant{0, 0, 1, 0, 0, 0};
  EXPECT_EQ(f.module->SoloFlags, soloWant);

  // The item form: a "Mute4" item with its value; one without a value
  // reads as unmuted.
  ZDataNode items;
  items.ProvideSubItem(ZString("Mute4"))->SetAttribute(ZHashedName("value"), ZVariant(ZString("1")));
  items.ProvideSubItem(ZString("Mute5"));
  f.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &items});
  // The flags of the earlier load for bands 0, 1 and 3 are gone: a load replaces the whole set,
  // and bands without a key become unmuted.
  const std::vector<uint8_t> itemWant{0, 0, 0, 0, 1, 0};
  EXPECT_EQ(f.module->MuteFlags, itemWant);
  // The item form has just unmuted band 0, so the solo settings are loaded again before the audio
  // check, which expects band 0 muted and band 2 heard.
  f.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &solo});

  // Muted bands are silent; the others keep their output.
  const auto bands = f.Run(testsupport::Noise(2 * kBlock, 6, 0.5));
  // The peak is taken from the first sample on and must be exactly zero, so a mute set before the
  // run may not fade in.
  EXPECT_EQ(testsupport::PeakAbs(bands[0][0].data(), 2 * kBlock), 0.0);
  EXPECT_GT(testsupport::PeakAbs(bands[2][0].data(), 2 * kBlock), 0.0);
}

TEST(BandSplitter, LevelModeRoutesByTheLevelValue) {
  Fixture f(2);
  Select(f.module->CrossoverMode, ZBandSplitter::kLevel);
  // The split at position 0.5 (632 Hz): 20 log10(0.25) = -12.04 dB.
  Jump(*f.module->BandLimits[0], (Log10Hz(20.0) + Log10Hz(20000.0)) / 2.0);
  Jump(f.module->LevelSlope, 0.5);
  Jump(f.module->LevelValue, 1.0);  // 0 dB: above the split, the upper band
  const std::vector<float> x = testsupport::Noise(2 * kBlock, 3, 0.5);
  auto bands = f.Run(x);
  // The slope in dB per dB for LevelSlope 0.5: 0.5 cubed is 0.125, so s = 1.35.
  const double s = 10.0 * 0.125 + 0.1;
  const double split = 20.0 * std::log10(0.25);
  // Band 1 passes at unity; band 0 falls by s dB per dB beyond its edge.
  EXPECT_LT(testsupport::MaxAbsDifference(bands[1][0].data() + kBlock, x.data() + kBlock, kBlock), 1e-6);
  // The edge lies 6 / s = 4.44 dB below the split, at -16.49 dB. The level is 0 dB, so the band
  // falls by 16.49 x 1.35 = 22.26 dB, a gain of about 0.077. The min keeps the gain from rising
  // above unity when the level is below the edge.
  const double band0 = std::pow(10.0, std::min((split - 6.0 / s - 0.0) * s, 0.0) / 20.0);
  EXPECT_NEAR(testsupport::Rms(bands[0][0].data() + kBlock, kBlock) / testsupport::Rms(x.data() + kBlock, kBlock), band0,
              1e-4 + band0 * 1e-3);
  // At the split level both bands are 6 dB down.
  Jump(f.module->LevelValue, 0.5);
  // LevelValue 0.5 is 20 log10(0.25) = -12.04 dB, exactly the split, so the distance term cancels
  // and -6 dB, a gain of about 0.501, remains for both bands. Only the second block is measured,
  // which leaves out the block in which the new level takes hold.
  bands = f.Run(x);
  for (int32_t b = 0; b < 2; ++b)
    EXPECT_NEAR(testsupport::Rms(bands[b][0].data() + kBlock, kBlock) / testsupport::Rms(x.data() + kBlock, kBlock),
                std::pow(10.0, (20.0 * std::log10(0.25) - split - 6.0) / 20.0), 2e-3);
}

TEST(BandSplitter, BandGainScalesItsBand) {
  Fixture f(2);
  Select(f.module->CrossoverMode, ZBandSplitter::kPanorama);
  const std::vector<float> x = testsupport::Noise(2 * kBlock, 12, 0.5);
  const auto plain = f.Run(x);
  Jump(*f.module->BandGains[0], -12.0);
  // Both runs use the same module, so the reset makes the second start over with the new gain
  // instead of carrying on from the first.
  f.module->RequestProcessingReset();
  const auto cut = f.Run(x);
  // 0.25118864 is 10^(-12 / 20). Comparing starts with the second block and takes every 37th
  // sample, enough to spread over the block without a check for each sample.
  for (size_t i = kBlock; i < x.size(); i += 37)
    EXPECT_NEAR(cut[0][0][i], plain[0][0][i] * 0.25118864f, 1e-6);
  // The band whose gain was not touched is compared from the first sample on, as nothing about it
  // may change.
  EXPECT_LT(testsupport::MaxAbsDifference(cut[1][1].data(), plain[1][1].data(), 2 * kBlock), 1e-7);
}

// The product's stereo road: each band's gain and mute reach that band in
// both channels, and the bands at 0 dB are left as they were.
TEST(BandSplitter, AnalogStereoBandGainsAndMutesReachTheirBandsOnly) {
  const std::vector<float> left = testsupport::Noise(2 * kBlock, 31, 0.5);
  const std::vector<float> right = testsupport::Noise(2 * kBlock, 32, 0.5);
  // Each run builds a Fixture of its own, so both start from the same filter state and differ only
  // in the gain and the mute.
  const auto run = [&](bool cutting) {
    Fixture f(5);
    f.ProductSettings();
    if (cutting) {
      Jump(*f.module->BandGains[2], -12.0);
      f.module->MuteFlags[0] = 1;
    }
    return f.Run(left, &right);
  };
  const auto plain = run(false), cut = run(true);
  for (size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(testsupport::PeakAbs(cut[0][c].data(), 2 * kBlock), 0.0);
    for (size_t i = kBlock; i < left.size(); i += 37) EXPECT_NEAR(cut[2][c][i], plain[2][c][i] * 0.25118864f, 1e-6);
    // These bands keep 0 dB and are not muted; a gain or mute applied to the wrong band or channel
    // would show up here.
    for (const size_t b : {size_t{1}, size_t{3}, size_t{4}})
      EXPECT_LT(testsupport::MaxAbsDifference(cut[b][c].data() + kBlock, plain[b][c].data() + kBlock, kBlock), 1e-7);
  }
}

TEST(BandSplitter, StereoModesSumBackAndShareFurtherChannels) {
  for (const int32_t mode : {ZBandSplitter::kPanorama, ZBandSplitter::kMidSide}) {
    // Four channels, so that two lie beyond the stereo pair the modes split.
    Fixture f(3, 4);
    Select(f.module->CrossoverMode, mode);
    const std::vector<float> left = testsupport::Noise(2 * kBlock, 21, 0.5);
    const std::vector<float> right = testsupport::Noise(2 * kBlock, 22, 0.5);
    const auto bands = f.Run(left, &right);
    for (int32_t c = 0; c < 4; ++c) {
      const std::vector<float> s = Fixture::Sum(bands, c);
      const std::vector<float>& want = c == 1 ? right : left;
      EXPECT_LT(testsupport::MaxAbsDifference(s.data() + kBlock, want.data() + kBlock, kBlock), 1e-5) << mode << c;
    }
    // Channels 2 and 3 have no place in a stereo split, so each of the three bands gets a third of
    // them: left[100] / 3 in each band, which adds up to the input again.
    for (int32_t b = 0; b < 3; ++b)
      for (const int32_t c : {2, 3})
        EXPECT_NEAR(bands[static_cast<size_t>(b)][static_cast<size_t>(c)][100], left[100] / 3.0f, 1e-7);
  }
  Fixture mono(3, 1);
  Select(mono.module->CrossoverMode, ZBandSplitter::kPanorama);
  const std::vector<float> x = testsupport::Noise(kBlock, 2, 0.5);
  const auto bands = mono.Run(x);
  // A single channel offers no stereo position to split by, so band 0 carries the whole signal.
  EXPECT_LT(testsupport::MaxAbsDifference(bands[0][0].data(), x.data(), kBlock), 1e-7);
}

}  // namespace

namespace {

TEST(BandSplitter, OneOutputGroupPassesTheInputThrough) {
  Fixture f(1);
  Select(f.module->CrossoverMode, ZBandSplitter::kLinearPhase);
  f.Deliver();
  const std::vector<float> x = testsupport::Noise(2 * kBlock, 31, 0.5);
  const auto bands = f.Run(x);
  // With one group there is nothing to split, so the linear-phase mode chosen above must add no
  // latency and the output must line up with the input without a shift.
  EXPECT_EQ(f.module->GetPluginLatency(), 0);
  EXPECT_LT(testsupport::MaxAbsDifference(bands[0][0].data(), x.data(), 2 * kBlock), 1e-7);
  // "Analog LP" with a first-order slope runs as "Analog".
  Fixture g(2);
  Select(g.module->Slope, 1);
  Select(g.module->CrossoverMode, ZBandSplitter::kAnalogLP);
  g.Deliver();
  g.Run(x);
  EXPECT_EQ(g.module->EffectiveMode, ZBandSplitter::kAnalog);
  EXPECT_EQ(g.module->GetPluginLatency(), 0);
  EXPECT_EQ(g.module->GetPluginTailSize(), 4096);
}

}  // namespace

namespace {

TEST(BandSplitter, BandSlotsFollowTheContainersLaneCount) {
  ZPluginDescription description;
  ZAudioPlugin host(ZPluginCreationRecord{description.Module(), ZString("Host"), ZString()});
  host.LaneCount = 4;
  // The unique_ptr goes on owning the module while it is attached. As it is declared after the
  // host, the module is destroyed first.
  std::unique_ptr<ZAudioPlugin> made = ZBandSplitter::Create(description);
  auto& module = static_cast<ZBandSplitter&>(*made);
  host.AttachChild(module, false);
  EXPECT_EQ(module.BandLimits.size(), 3u);
  EXPECT_EQ(module.BandGains.size(), 4u);
  EXPECT_EQ(module.MuteFlags.size(), 4u);
  // Limit n of M sits at 20 Hz x 1000^(n / M).
  EXPECT_NEAR(module.BandLimits[1]->Value().Value(), 1.3010299956639813 + 1.5, 1e-12);
}

// The analog bands of a stereo pair run both channels through each filter
// loop at once; each channel must still see only its own signal and state:
// channel 0 of (left, right) is channel 0 of (left, left), bit for bit, and
// channel 1 that of (right, right).
TEST(BandSplitter, AnalogStereoChannelsStayApart) {
  const std::vector<float> left = testsupport::Noise(6 * kBlock, 21, 0.5);
  const std::vector<float> right = testsupport::Noise(6 * kBlock, 22, 0.5);
  for (const int32_t slope : {0, 2, 3}) {
    for (const int32_t bands : {2, 5}) {
      // A new module for each run, so that no filter state from one signal pair can reach the next
      // and spoil the exact comparison.
      auto run = [&](const std::vector<float>& l, const std::vector<float>& r) {
        Fixture f(bands);
        f.ProductSettings();
        Select(f.module->Slope, slope);
        return f.Run(l, &r);
      };
      const auto both = run(left, right), lefts = run(left, left), rights = run(right, right);
      for (int32_t b = 0; b < bands; ++b) {
        EXPECT_EQ(both[size_t(b)][0], lefts[size_t(b)][0]) << "slope " << slope << ", band " << b << " of " << bands;
        EXPECT_EQ(both[size_t(b)][1], rights[size_t(b)][1]) << "slope " << slope << ", band " << b << " of " << bands;
      }
    }
  }
}


// A host may hand the input buffers over as band 0's outputs: the analog
// bands are then bit for bit those of separate buffers, on the stereo and
// the channel road, first-order (band 0 written over the input) and steep.
TEST(BandSplitter, AnalogBandsOverTheInputEqualSeparateBuffers) {
  const std::vector<float> noise[2] = {testsupport::Noise(5 * kBlock, 31, 0.5),
                                       testsupport::Noise(5 * kBlock, 32, 0.5)};
  for (const int32_t slope : {0, 1, 3}) {
    for (const int32_t channels : {1, 2}) {
      const int32_t bands = 5;
      Fixture separate(bands, channels), shared(bands, channels);
      for (Fixture* f : {&separate, &shared}) {
        f->ProductSettings();
        Select(f->module->Slope, slope);
        // The slope is changed after the product settings, so both modules are reset once
        // everything is set and enter the first block in the same state.
        f->module->ResetProcessing();
      }
      const int32_t stride = separate.module->BusChannelStride;
      ASSERT_EQ(stride, shared.module->BusChannelStride);
      std::vector<std::vector<float>> in(static_cast<size_t>(channels));
      // The outputs lie flat, one group of stride pointers per band: channel c of band b is entry
      // b * stride + c. With fewer channels than the stride, the entries between stay unused.
      std::vector<std::vector<float>> outA(static_cast<size_t>(bands * stride)), outB(outA.size());
      for (int32_t at = 0; at + kBlock <= 5 * kBlock; at += kBlock) {
        std::vector<float*> inPointers, a, b;
        for (int32_t c = 0; c < channels; ++c) {
          in[size_t(c)].assign(noise[c].begin() + at, noise[c].begin() + at + kBlock);
          inPointers.push_back(in[size_t(c)].data());
        }
        for (size_t k = 0; k < outA.size(); ++k) {
          outA[k].assign(kBlock, 0.0f);
          outB[k].assign(kBlock, 0.0f);
          a.push_back(outA[k].data());
          b.push_back(outB[k].data());
        }
        // The shared module works on a copy, because writing band 0 destroys its input; the
        // separate module must still see the original samples.
        std::vector<std::vector<float>> inB = in;
        // Band 0's outputs are the first entries, so pointing them at inB makes input and output
        // one buffer. outB's own first buffers then go unused, and inB must not be resized after
        // this, or the pointers would dangle.
        for (int32_t c = 0; c < channels; ++c) b[size_t(c)] = inB[size_t(c)].data();
        std::vector<float*> inPointersB;
        for (auto& v : inB) inPointersB.push_back(v.data());
        separate.module->ProcessBasicPlugin(inPointers.data(), a.data(), kBlock);
        shared.module->ProcessBasicPlugin(inPointersB.data(), b.data(), kBlock);
        for (int32_t band = 0; band < bands; ++band)
          for (int32_t c = 0; c < channels; ++c) {
            const size_t k = size_t(band * stride + c);
            // The samples are read through the pointers a and b, not from outA and outB, because
            // band 0 of the shared module ends up in inB.
            ASSERT_EQ(std::vector<float>(a[k], a[k] + kBlock), std::vector<float>(b[k], b[k] + kBlock))
                << "slope " << slope << ", " << channels << " channels, band " << band << ", block at " << at;
          }
      }
    }
  }
}

}  // namespace

}  // namespace band_splitter_test
