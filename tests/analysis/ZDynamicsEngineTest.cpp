// The dynamics engine and its gain stage on real signals at 48 kHz.
#include "analysis/ZDynamicsEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZLock.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZTransferEnvelopeBuilder.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace dynamics_engine_test {

namespace {

constexpr double kRate = 48000.0;

// Peak detection with an instant attack and a 1 s release.
void PeakDetection(ZDynamicsSettings& s) {
  s.sampleRate = kRate;
  s.Attack = 0.0;
  s.Release = 1.0;
  s.RMSLength = 0.0;
  s.PeakHold = 0.0;
}

// The identity curve up to 20 dB.
void Identity(ZEnvelope& envelope) { BuildTransferEnvelope(nullptr, 0, nullptr, envelope, 20.0, false); }

// Builds a curve from pairs of input and output level, both linear and not in decibels. The gain
// at a level is y divided by x, so the point (0.5, 0.25) means a gain of 0.5. The range is set
// before the points are added, and the levels used here, up to 10, lie within it.
void Points(ZEnvelope& envelope, std::initializer_list<std::pair<double, double>> points) {
  envelope.MaxX = envelope.MaxY = 100.0;
  for (const auto& [x, y] : points) envelope.AddPoint(ZEnvelopePoint(x, y, 0.0));
}

// An engine with `channels` channel states, prepared from the settings.
struct Engine {
  // The states are held by pointer, so their addresses stay the same however the vector is
  // handled. The side chain gets its sample rate here; a test that changes the filter afterwards
  // sets the rate again.
  explicit Engine(int32_t channels = 2) : states(channels) {
    for (auto& s : states) s = std::make_unique<ZDynamicsEngineState>();
    engine.InitSideChain(nullptr);
    engine.SetSideChainSampleRate(kRate);
  }
  // The engine comes first and the states after it, because ConfigureState takes over engine
  // values such as the look-ahead. Public engine fields have to be set before this call to reach
  // the states.
  void Prepare(ZDynamicsSettings& settings) {
    engine.Prepare(settings);
    for (auto& s : states) {
      engine.Reset(*s);
      engine.ConfigureState(*s);
    }
  }
  // Processes the channels in place.
  void Run(std::vector<std::vector<float>>& audio) {
    std::vector<float*> io;
    std::vector<ZDynamicsEngineState*> st;
    for (size_t c = 0; c < audio.size(); ++c) {
      io.push_back(audio[c].data());
      st.push_back(states[c].get());
    }
    // Passes the same pointers as input and output. The block length comes from channel 0, so the
    // channels must be equally long, and there may be no more of them than the engine was given
    // states.
    engine.Process(io.data(), io.data(), nullptr, static_cast<int32_t>(audio[0].size()),
                   static_cast<int32_t>(audio.size()), st.data());
  }
  ZDynamicsEngine engine;
  std::vector<std::unique_ptr<ZDynamicsEngineState>> states;
};

// Peak detection into a ratio of 4 above 0.1.
void PrepareRatioFour(Engine& e) {
  // Above -20 dB the level rises by a quarter of the input's rise in decibels: an input of 0.9
  // comes out near 0.1 * 9^(1/4) = 0.173. Engine fields such as the link must be set before this,
  // since it ends with Prepare.
  ZDynamicsSettings settings;
  PeakDetection(settings);
  ZDynamicsStage stage;
  stage.threshold = 0.1;
  stage.ratio = 4.0;
  BuildTransferEnvelope(&stage, 1, nullptr, settings.transferA, 20.0, false);
  e.Prepare(settings);
}

TEST(ZDynamicsEngine, IdentityCurveOnlyDelaysByTheLookAhead) {
  Engine e(2);
  e.engine.lookAheadDelay = 64;
  ZDynamicsSettings settings;
  PeakDetection(settings);
  Identity(settings.transferA);
  e.Prepare(settings);
  const std::vector<float> in = testsupport::Noise(4096, 5, 0.5);
  std::vector<std::vector<float>> audio = {in, in};
  e.Run(audio);
  // Searches lags up to 200, so a delay that is wrong by a few samples shows as a number and not
  // merely as a mismatch.
  EXPECT_EQ(testsupport::MeasureDelay(in.data(), audio[1].data(), 4096, 200), 64);
  for (int32_t i = 64; i < 4096; ++i) ASSERT_NEAR(audio[0][i], in[i - 64], 1e-5f) << i;
  // Until the look-ahead line has filled, the output is exact silence and not a copy of the input.
  for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(audio[0][i], 0.0f) << i;
}

TEST(ZDynamicsEngine, MixZeroGivesUnityGainForAnyKey) {
  Engine e(2);
  ZDynamicsSettings settings;
  PeakDetection(settings);
  // The curve alone would cut everything to a hundredth, so any trace of the wet path would show.
  Points(settings.transferA, {{0.0, 0.0}, {1.0, 0.01}, {10.0, 0.1}});
  settings.mix = 0.0;
  e.Prepare(settings);
  EXPECT_EQ(e.engine.wetScale, 0.0);
  EXPECT_EQ(e.engine.dryShare, 1.0);
  const std::vector<float> in = testsupport::Noise(1000, 9);
  std::vector<std::vector<float>> audio = {in, in};
  e.Run(audio);
  // With a dry share of 1 and a wet scale of 0 the gain is exactly 1, so the samples have to match
  // without a tolerance.
  EXPECT_EQ(audio[0], in);
}

TEST(ZDynamicsEngine, CompensationRaisesTheOutputGainFromTheCurveAtOne) {
  struct Case {
    double valueAtOne;
    double factor;
  };
  // The factor is compensation / y(1) + (1 - compensation): 0.5 / 0.25 + 0.5 = 2.5. A curve that
  // is 0 at level 1 is treated as 1e-5 there, which gives 50000.5 and no division by zero.
  for (const Case c : {Case{0.25, 2.5}, Case{0.0, 0.5 / 1e-5 + 0.5}}) {
    ZDynamicsEngine engine;
    ZDynamicsSettings settings;
    PeakDetection(settings);
    Points(settings.transferA, {{0.0, 0.0}, {1.0, c.valueAtOne}, {10.0, 10.0 * c.valueAtOne}});
    settings.compensation = 0.5;
    settings.outputGain = 2.0;
    engine.Prepare(settings);
    // The output gain of 2 is multiplied by the factor, giving 5 in the first case. With the
    // default mix the wet scale is the same number, and the inverse scale is its reciprocal, 0.2.
    EXPECT_NEAR(engine.outputGain, 2.0 * c.factor, 1e-9 * c.factor) << c.valueAtOne;
    EXPECT_NEAR(engine.wetScale, 2.0 * c.factor, 1e-9 * c.factor);
    EXPECT_NEAR(engine.inverseScale, 1.0 / (2.0 * c.factor), 1e-12);
  }
}

// Detector off: the level is the mixed key itself, read from the meters.
TEST(ZDynamicsEngine, TheLinkWeighsOwnAndOtherKeys) {
  for (const bool detector : {false, true}) {
    for (const double link : {0.0, 0.5, 1.0}) {
      Engine e(2);
      e.engine.detectorOn = detector;
      // The levels are read back from the state after the run, so the engine has to keep them.
      e.engine.keepLevel = true;
      e.engine.linkChannels = link;
      ZDynamicsSettings settings;
      PeakDetection(settings);
      Identity(settings.transferA);
      e.Prepare(settings);
      std::vector<std::vector<float>> audio = {std::vector<float>(256, 0.8f), std::vector<float>(256, 0.4f)};
      e.Run(audio);
      // The last sample of a constant signal, when the level has settled.
      const float level0 = e.states[0]->detector.levelBuffer[255];
      if (link == 1.0) {
        // With a full link both channels share one level, so a single gain channel is computed.
        // The detector averages powers, sqrt((0.64 + 0.16) / 2) = 0.632, and without it the keys
        // themselves are averaged to 0.6.
        EXPECT_EQ(e.engine.gainChannels, 1);
        const double expected = detector ? std::sqrt((0.64 + 0.16) / 2) : 0.6;
        EXPECT_NEAR(level0, expected, 1e-5) << detector;
        continue;
      }
      EXPECT_EQ(e.engine.gainChannels, 2);
      const float level1 = e.states[1]->detector.levelBuffer[255];
      // A channel keeps at least half of the weight. Link 0.5 weighs the own key 0.75 and the
      // other 0.25: with the detector off, channel 0 reads 0.75 * 0.8 + 0.25 * 0.4 = 0.7 and
      // channel 1 reads 0.5.
      const double own = 1.0 - link / 2.0, other = link / 2.0;
      const double expected0 = detector ? std::sqrt(own * 0.64 + other * 0.16) : own * 0.8 + other * 0.4;
      const double expected1 = detector ? std::sqrt(own * 0.16 + other * 0.64) : own * 0.4 + other * 0.8;
      EXPECT_NEAR(level0, expected0, 1e-5) << detector << " link " << link;
      EXPECT_NEAR(level1, expected1, 1e-5) << detector << " link " << link;
    }
  }
}

// Keys that are the outputs: channel 1 is keyed from channel 0's key, not
// from channel 0's reduced output.
TEST(ZDynamicsEngine, PartialLinkInPlaceKeysFromTheInput) {
  std::vector<std::vector<float>> results;
  for (const bool inPlace : {false, true}) {
    Engine e(2);
    e.engine.linkChannels = 0.5;
    PrepareRatioFour(e);
    // Channel 0 is loud and strongly reduced while channel 1 is quiet. If channel 1 were keyed
    // from channel 0's output, its key would be much smaller in place than apart, and the two
    // results would differ.
    std::vector<std::vector<float>> in = {testsupport::Sine(2048, 300.0, kRate, 0.9),
                                          testsupport::Sine(2048, 500.0, kRate, 0.2)};
    std::vector<std::vector<float>> out = {std::vector<float>(2048), std::vector<float>(2048)};
    const float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    float* io[2] = {in[0].data(), in[1].data()};
    ZDynamicsEngineState* st[2] = {e.states[0].get(), e.states[1].get()};
    if (inPlace) {
      e.engine.Process(io, io, nullptr, 2048, 2, st);
      results.push_back(in[1]);
    } else {
      e.engine.Process(ins, outs, nullptr, 2048, 2, st);
      results.push_back(out[1]);
    }
  }
  EXPECT_LT(testsupport::MaxAbsDifference(results[0].data(), results[1].data(), 2048), 1e-6);
}

// The gain pass reads the inputs (without look-ahead) or the delayed block
// (with it): apart and in place give the same bits in both channels, for
// every kind of link, and the inputs of a call apart stay as they were.
TEST(ZDynamicsEngine, InPlaceAndApartGiveTheSameBits) {
  for (const int32_t lookAhead : {0, 64}) {
    for (const double link : {0.0, 0.5, 1.0}) {
      std::vector<std::vector<float>> results[2];
      const std::vector<std::vector<float>> in = {testsupport::Sine(1024, 300.0, kRate, 0.9),
                                                  testsupport::Sine(1024, 500.0, kRate, 0.2)};
      for (const bool inPlace : {false, true}) {
        // A fresh engine for each way of calling, so both start from the same silent state.
        Engine e(2);
        e.engine.linkChannels = link;
        e.engine.lookAheadDelay = lookAhead;
        PrepareRatioFour(e);
        std::vector<std::vector<float>> io = in;
        std::vector<std::vector<float>> out = {std::vector<float>(1024), std::vector<float>(1024)};
        float* ios[2] = {io[0].data(), io[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        ZDynamicsEngineState* st[2] = {e.states[0].get(), e.states[1].get()};
        // Two blocks, so that the second starts from the first's state.
        for (int32_t b = 0; b < 2; ++b) {
          float* const* to = inPlace ? ios : outs;
          // Input always comes from io. In place the output pointers lead to the same samples;
          // apart they lead to out, and io has to survive both blocks unchanged.
          const float* block[2] = {ios[0] + 512 * b, ios[1] + 512 * b};
          float* dst[2] = {to[0] + 512 * b, to[1] + 512 * b};
          e.engine.Process(block, dst, nullptr, 512, 2, st);
        }
        if (!inPlace) {
          EXPECT_EQ(io, in) << "the inputs stay as they were";
        }
        results[inPlace ? 1 : 0] = inPlace ? io : out;
      }
      // Compares bit patterns and not values, so that even a difference in the sign of zero would
      // count.
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 1024; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(results[0][c][i]), std::bit_cast<uint32_t>(results[1][c][i]))
              << "look-ahead " << lookAhead << ", link " << link << ", channel " << c << ", sample " << i;
      // Channel 0 goes in with a peak of 0.9. Without this check an engine that passed its input
      // through would satisfy the comparison as well.
      EXPECT_LT(testsupport::PeakAbs(results[0][0].data() + 512, 512), 0.8) << "the gain acts";
    }
  }
}

TEST(ZDynamicsEngine, RatioTwoBringsAFullScaleSineToMinusTenDb) {
  Engine e(1);
  ZDynamicsSettings settings;
  PeakDetection(settings);
  ZDynamicsStage stage;
  stage.threshold = 0.1;  // -20 dB
  stage.ratio = 2.0;
  // Full scale lies 20 dB above the threshold. Ratio 2 halves that to 10 dB, so the output peaks
  // at -20 + 10 = -10 dB.
  BuildTransferEnvelope(&stage, 1, nullptr, settings.transferA, 0.0, false);
  e.Prepare(settings);
  std::vector<std::vector<float>> audio = {testsupport::Sine(48000, 1000.0, kRate, 1.0)};
  e.Run(audio);
  // Measures the second half only, after the level has settled. The 1 s release is long against
  // the 1 ms period, so the gain hardly moves between peaks.
  const double db = testsupport::AmplitudeToDb(testsupport::PeakAbs(audio[0].data() + 24000, 24000));
  EXPECT_NEAR(db, -10.0, 0.1);
}

TEST(ZDynamicsEngine, SideChainPlayOutputsTheFilteredKeyWithoutRectifier) {
  Engine e(1);
  ZSideChainFilter& sc = e.engine.sideChain;
  sc.enabled = true;
  sc.maximumFrequency = 2000.0;
  sc.threePhase = true;
  e.engine.sideChainPlay = true;
  // The constructor set the rate before the filter was given its fields, so it is set once more
  // now that they are in place.
  e.engine.SetSideChainSampleRate(kRate);
  ZDynamicsSettings settings;
  PeakDetection(settings);
  Identity(settings.transferA);
  e.Prepare(settings);
  const std::vector<float> in = testsupport::Noise(2048, 4, 0.5);
  std::vector<std::vector<float>> audio = {in};
  e.Run(audio);

  // The reference has the same frequency limit but leaves threePhase off. Agreement shows that the
  // played key has passed the filter but not that stage.
  ZSideChainFilter reference;
  reference.enabled = true;
  reference.maximumFrequency = 2000.0;
  reference.SetSampleRate(kRate);
  ZSideChainFilterState state;
  std::vector<float> expected(2048);
  reference.Process(state, in.data(), expected.data(), 2048, true);
  EXPECT_LT(testsupport::MaxAbsDifference(audio[0].data(), expected.data(), 2048), 1e-6);
}

TEST(ZDynamicsEngine, LogarithmicDomainWithAPointAtZeroStaysFinite) {
  for (int32_t domain : {0, 1, 2}) {
    Engine e(1);
    e.engine.detectorOn = domain != 1;
    ZDynamicsSettings settings;
    PeakDetection(settings);
    settings.curveDomain = domain;
    // The point at 0 has no finite logarithm, which is what a logarithmic curve domain must cope
    // with. The silent samples around the single 0.7 also bring the level to 0 while the engine
    // runs.
    Points(settings.transferA, {{0.0, 0.0}, {0.5, 0.25}, {10.0, 5.0}});
    e.Prepare(settings);
    std::vector<std::vector<float>> audio = {std::vector<float>(512, 0.0f)};
    audio[0][300] = 0.7f;
    e.Run(audio);
    for (float x : audio[0]) ASSERT_TRUE(std::isfinite(x)) << domain;
    EXPECT_TRUE(std::isfinite(e.engine.GainAtLevelA(0.0))) << domain;
    // The curve gives 0.25 at 0.5, so the gain there has to be 0.5 in each domain.
    EXPECT_NEAR(e.engine.GainAtLevelA(0.5), 0.5, 1e-6) << domain;
  }
}

TEST(ZDynamicsEngine, StaticGainMultipliesByDryShareAndWetScale) {
  Engine e(2);
  // The identity curve has gain 1, so the output depends only on the mix and the output gain: dry
  // share 0.5 plus wet scale 0.5 * 3 makes 2.
  e.engine.staticGain = true;
  e.engine.keepGain = true;
  ZDynamicsSettings settings;
  PeakDetection(settings);
  Identity(settings.transferA);
  settings.mix = 0.5;
  settings.outputGain = 3.0;
  e.Prepare(settings);
  const std::vector<float> in = testsupport::Noise(300, 2);
  std::vector<std::vector<float>> audio = {in, in};
  e.Run(audio);
  EXPECT_FLOAT_EQ(audio[1][17], in[17] * 2.0f);  // 0.5 + 0.5 * 3
  // The kept gain is that of the curve, before the mix and the output gain are applied.
  EXPECT_EQ(e.states[0]->detector.gainBuffer[299], 1.0f);
  // One gain channel is enough for both audio channels, although the link was left at its default.
  EXPECT_EQ(e.engine.gainChannels, 1);
}

TEST(ZDynamicsEngine, StoreKeepsMissingEngineKeys) {
  ZDynamicsEngine engine;
  // Values chosen so that a load which does nothing can be told from one that works.
  engine.linkChannels = 0.3;
  engine.lookAheadDelay = 12;
  engine.trueRMS = false;
  ZDataNode saved;
  engine.Store(ZStoreContext{ZStoreContext::kSaving, &saved}, true);
  EXPECT_TRUE(saved.HasAttribute(ZHashedName("SideChainPlay")));
  ZDynamicsEngine loaded;
  loaded.Store(ZStoreContext{0, &saved}, true);
  EXPECT_DOUBLE_EQ(loaded.linkChannels, 0.3);
  EXPECT_EQ(loaded.lookAheadDelay, 12);
  EXPECT_FALSE(loaded.trueRMS);

  // Loading from a node without attributes treats the fields differently: the link and the
  // look-ahead keep the values loaded before, while trueRMS returns to true.
  ZDataNode empty;
  loaded.Store(ZStoreContext{0, &empty}, true);
  EXPECT_DOUBLE_EQ(loaded.linkChannels, 0.3);
  EXPECT_EQ(loaded.lookAheadDelay, 12);
  EXPECT_TRUE(loaded.trueRMS);
}

}  // namespace

namespace {

// Stereo, every side-chain stage and the equalizer on, look-ahead, partial
// link: after the first block, 1000 blocks with a band edit before each
// allocate nothing, the redesigns included.
TEST(ZDynamicsEngine, BlocksWithBandEditsAllocateNothing) {
  ZCriticalSection lock;
  Engine e(2);
  // The engine is given the same lock that the edits below take, so a redesign and an edit cannot
  // overlap.
  e.engine.updateLock = &lock;
  e.engine.lookAheadDelay = 32;
  e.engine.linkChannels = 0.5;
  e.engine.keepLevel = e.engine.keepGain = true;
  ZSideChainFilter& sc = e.engine.sideChain;
  sc.enabled = sc.psychoAcoustic = sc.itu1770 = sc.threePhase = sc.equalizerEnabled = true;
  sc.minimumFrequency = 50.0;
  sc.maximumFrequency = 9000.0;
  e.engine.SetSideChainSampleRate(kRate);
  ZDynamicsSettings settings;
  PeakDetection(settings);
  settings.RMSLength = 0.01;
  Identity(settings.transferA);
  e.Prepare(settings);
  for (int32_t j = 0; j < 6; ++j) {
    ZEqBand& band = sc.equalizer.Bands[j];
    band.Enabled = true;
    band.HarmonicsDepth = 0.7;  // the most sections a band yields
  }
  std::vector<std::vector<float>> audio = {testsupport::Noise(512, 1), testsupport::Noise(512, 2)};
  float* io[2] = {audio[0].data(), audio[1].data()};
  ZDynamicsEngineState* states[2] = {e.states[0].get(), e.states[1].get()};
  // The first block runs before counting starts, so whatever it has to set up once is not held
  // against the later blocks.
  e.engine.Process(io, io, nullptr, 512, 2, states);
  // Counting starts here. No test assertion may sit in the loop below unless it is free of
  // allocations itself.
  ZAllocationScope scope;
  for (int32_t block = 0; block < 1000; ++block) {
    {
      // The inner braces end the guard before Process runs, so the engine never finds the lock
      // held by its own thread.
      ZLockGuard guard(&lock);
      ZEqBand& band = sc.equalizer.Bands[block % 6];
      // The bands are edited in turn, with X moving from 1.5 to 3.498 over the run and Y flipping
      // between 6 and -6, so the band's design differs at each block.
      band.X = 1.5 + 0.002 * block;
      band.Y = (block % 2 == 0) ? 6.0 : -6.0;
      band.CopyToCurrent();
      // Set last, after the new values are in place, so that whoever sees the flag finds the
      // finished edit.
      sc.equalizer.NeedsUpdate.store(true);
    }
    e.engine.Process(io, io, nullptr, 512, 2, states);
  }
  EXPECT_EQ(scope.Count(), 0);
  // The same buffers are processed again and again, so a value that is not finite in any earlier
  // block would probably still be visible here.
  for (float x : audio[0]) ASSERT_TRUE(std::isfinite(x));
}

}  // namespace

namespace {

// The look-ahead switched off and on again, and channel resets, on the
// audio thread: the lines keep their storage, so nothing allocates, and
// the delay comes back whole from silence.
TEST(ZDynamicsEngine, LookAheadOffAndOnAgainAllocatesNothing) {
  Engine e(2);
  e.engine.lookAheadDelay = 64;
  ZDynamicsSettings settings;
  PeakDetection(settings);
  Identity(settings.transferA);
  e.Prepare(settings);
  const std::vector<float> in = testsupport::Noise(2048, 9, 0.5);
  std::vector<std::vector<float>> audio = {in, in};
  // Runs once at the longest delay used in this test, so that the lines have their storage before
  // counting starts. The delays below never go beyond these 64 samples.
  e.Run(audio);
  std::vector<std::vector<float>> again = {in, in};
  float* io[2] = {again[0].data(), again[1].data()};
  ZDynamicsEngineState* states[2] = {e.states[0].get(), e.states[1].get()};
  {
    ZAllocationScope scope;
    for (const int32_t delay : {0, 64, 0, 32, 64}) {
      e.engine.lookAheadDelay = delay;
      // Calls the engine directly and not the helper, which would also reset the states. The
      // switches are thus made on lines that still hold audio.
      e.engine.Prepare(settings);
      for (auto& s : e.states) e.engine.ConfigureState(*s);
      if (delay == 0) {
        EXPECT_EQ(e.states[0]->lookAhead.Delay(), 0);
      }
    }
    for (auto& s : e.states) {
      // Without the reset the line would give out samples of the first run. Configuring afterwards
      // sets the delay of 64 again.
      e.engine.Reset(*s);
      e.engine.ConfigureState(*s);
    }
    e.engine.Process(io, io, nullptr, 2048, 2, states);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(e.states[0]->lookAhead.Length(), 64);
  // The delay is measured on the second run, so switching it off and on must have left the line
  // working at its full length.
  EXPECT_EQ(testsupport::MeasureDelay(in.data(), again[0].data(), 2048, 200), 64);
  // The reset left silence in the line: the first 64 samples are silent.
  EXPECT_EQ(testsupport::PeakAbs(again[1].data(), 64), 0.0);
}

}  // namespace

}  // namespace dynamics_engine_test
