// The gain stage's channels: detectors run in pairs give the gains and
// meters of one channel at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/ZDynamicsGainStage.h"
#include "dsp/ZDynamicsSettings.h"
#include "tests/support/ZSignal.h"

namespace dynamics_gain_stage_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kChannels = 3;

// A compressor's curve in the domain: unity to 0.1, then a third of the
// rise; both meters kept or neither.
void Configure(ZDynamicsGainStage& stage, int32_t domain, double attack, bool meters) {
  ZDynamicsSettings settings;
  settings.sampleRate = kRate;
  settings.Attack = attack;
  settings.Release = 0.02;
  settings.curveDomain = domain;
  settings.transferA.AddPoint(ZEnvelopePoint(0.0, 0.0, 0.0));
  settings.transferA.AddPoint(ZEnvelopePoint(0.1, 0.1, 0.0));
  settings.transferA.AddPoint(ZEnvelopePoint(1.0, 0.4, 0.0));
  stage.Configure(settings);
  stage.keepLevel = meters;
  stage.keepGain = meters;
}

struct Channels {
  explicit Channels(ZDynamicsGainStage& stage) {
    for (ZDynamicsDetectorState& s : states) {
      s.Reset();
      stage.ConfigureState(s);
    }
  }
  ZDynamicsDetectorState states[kChannels];
};

bool SameFloats(const float* a, const float* b, int32_t n) {
  return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(float)) == 0;
}

}  // namespace

// Three unlinked channels in place (the keys are the outputs: two run as a
// pair, one alone) against each channel through the stage on its own, over
// ragged blocks; with the curve in each of its domains and attack 0 and
// nonzero, the meters kept or not (a pair then takes its ratios in one
// pass). The outputs and both meters' buffers keep their bits.
TEST(ZDynamicsGainStage, UnlinkedChannelsMatchOneChannelAtATime) {
  const std::vector<float> source[kChannels] = {testsupport::Noise(4000, 2, 0.8),
                                                testsupport::Sine(4000, 330.0, kRate, 0.6),
                                                testsupport::NoiseBursts(4000, kRate, 0.02, 0.004, 0.9, 7)};
  const int32_t blocks[] = {1, 300, 256, 777, 1024, 1500, 5};
  for (const int32_t domain : {0, 1, 2}) {
    for (const double attack : {0.0, 0.002}) {
      for (const bool meters : {true, false}) {
        ZDynamicsGainStage together;
        ZDynamicsGainStage alone;
        for (ZDynamicsGainStage* stage : {&together, &alone}) {
          Configure(*stage, domain, attack, meters);
        }
        Channels pairedStates(together);
        Channels singleStates(alone);
        size_t at = 0;
        for (const int32_t n : blocks) {
          std::vector<float> paired[kChannels];
          float* outs[kChannels];
          ZDynamicsDetectorState* states[kChannels];
          for (int32_t c = 0; c < kChannels; ++c) {
            paired[c].assign(source[c].begin() + static_cast<std::ptrdiff_t>(at),
                             source[c].begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(n)));
            outs[c] = paired[c].data();
            states[c] = &pairedStates.states[c];
          }
          together.ProcessLinked(outs, outs, outs, n, kChannels, states, 0.0);
          for (int32_t c = 0; c < kChannels; ++c) {
            std::vector<float> single(source[c].begin() + static_cast<std::ptrdiff_t>(at),
                                      source[c].begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(n)));
            float* out = single.data();
            ZDynamicsDetectorState* state = &singleStates.states[c];
            alone.ProcessLinked(&out, &out, &out, n, 1, &state, 0.0);
            const ZDynamicsDetectorState& p = pairedStates.states[c];
            ASSERT_TRUE(SameFloats(paired[c].data(), out, n)) << "domain " << domain << ", attack " << attack
                                                              << ", meters " << meters << ", channel " << c
                                                              << ", block at " << at;
            if (!meters) continue;
            ASSERT_TRUE(SameFloats(p.levelBuffer.Data(), state->levelBuffer.Data(), n)) << "level, channel " << c;
            ASSERT_TRUE(SameFloats(p.gainBuffer.Data(), state->gainBuffer.Data(), n)) << "gain, channel " << c;
          }
          EXPECT_EQ(together.gainChannels, kChannels);
          at += static_cast<size_t>(n);
        }
      }
    }
  }
}

}  // namespace dynamics_gain_stage_test
