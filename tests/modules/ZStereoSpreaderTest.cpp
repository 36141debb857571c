// The stereo spread module and its two generators on real audio: the mono
// sum is kept, the stereo correlation falls with Spread, and the
// generators' set-up follows the band, focus, delay and high-pass rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modules/stereo_spreader/ZStereoScopePlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace stereo_spreader_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr int32_t kBlock = 1024;

struct Fixture {
  explicit Fixture(double rate = 48000.0)
      : module(moduletest::Make<ZStereoScopePlugin>(rate, 2)), in(*module, 1, kBlock), out(*module, 1, kBlock) {}
  // Runs blocks of the input (the same noise on both channels unless right
  // noise is asked for); the last block stays in out.
  void Run(int32_t blocks, bool stereoInput = false) {
    for (int32_t b = 0; b < blocks; ++b) {
      in.Set(0, testsupport::Noise(kBlock, 11 + b, 0.5));
      in.Set(1, stereoInput ? testsupport::Noise(kBlock, 101 + b, 0.5) : in.Channel(0));
      moduletest::Run(*module, in, out);
    }
  }
  void Switch(ZParameterBase& p, bool on) {
    p.SetNormalized(on ? 1.0 : 0.0);
    p.SetProcessingNormalized(on ? 1.0 : 0.0);
  }
  double MaxSumError() {
    double e = 0.0;
    for (int32_t i = 0; i < kBlock; ++i)
      e = std::max(e, std::fabs((static_cast<double>(out.Data(0)[i]) + out.Data(1)[i]) -
                                (static_cast<double>(in.Data(0)[i]) + in.Data(1)[i])));
    return e;
  }

  std::unique_ptr<ZStereoScopePlugin> module;
  Buffers in, out;
};

TEST(StereoSpreader, KeepsTheChannelSumForEverySetting) {
  struct Case {
    bool spectral, comb, invert;
    double spread, saturation, depth, widening;
  };
  for (const Case c : {Case{true, false, false, 1.0, 0.0, 0.0, 0.0}, Case{true, true, false, 1.0, 1.0, 0.5, 0.0},
                       Case{false, true, true, 4.0, 1.0, 1.0, 1.0}, Case{true, true, true, 0.3, 0.5, 0.0, -1.0}}) {
    Fixture f;
    f.Switch(f.module->SpectralEnabled, c.spectral);
    f.Switch(f.module->CombEnabled, c.comb);
    f.Switch(f.module->SpectralInvert, c.invert);
    Jump(f.module->SpectralSpread, std::min(c.spread, 1.0));
    Jump(f.module->CombSpread, c.spread);
    Jump(f.module->SpectralSaturation, c.saturation);
    Jump(f.module->CombSaturation, c.saturation);
    Jump(f.module->CombSecondaryDepth, c.depth);
    Jump(f.module->Widening, c.widening);
    f.Run(4, true);
    EXPECT_LT(f.MaxSumError(), 1e-6) << c.spread << " " << c.widening;
    // Something was generated: the channels differ from the input.
    EXPECT_GT(testsupport::MaxAbsDifference(f.in.Data(0), f.out.Data(0), kBlock), 1e-3);
  }
}

// With both generators off the block is its input through the output gain
// and panorama; their rest at unity is kept from block to block, so each
// move must reach the very next block.
TEST(StereoSpreader, OutputGainAndPanoramaMovesReachTheNextBlock) {
  Fixture f;
  f.Switch(f.module->SpectralEnabled, false);
  f.Switch(f.module->CombEnabled, false);
  const double g = std::pow(10.0, 6.0 / 20.0);
  auto expectGain = [&f](double gain) {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(f.out.Data(c)[i], gain * f.in.Data(c)[i], 1e-6) << c << " " << i;
  };
  f.Run(2, true);
  expectGain(1.0);
  Jump(f.module->Gain, 6.0);
  f.Run(1, true);
  expectGain(g);
  Jump(f.module->Gain, 0.0);
  f.Run(1, true);
  expectGain(1.0);
  // Hard right: the left channel is silent.
  Jump(f.module->Panorama, 1.0);
  f.Run(1, true);
  EXPECT_LT(testsupport::Rms(f.out.Data(0), kBlock), 1e-6);
  Jump(f.module->Panorama, 0.0);
  f.Run(1, true);
  expectGain(1.0);
}

TEST(StereoSpreader, CorrelationOfMonoNoiseFallsWithSpread) {
  double previous = 1.0 + 1e-9;
  for (const double spread : {0.0, 0.25, 0.5, 1.0}) {
    Fixture f;
    Jump(f.module->SpectralSpread, spread);
    f.Run(4);
    const double r = testsupport::Correlation(f.out.Data(0), f.out.Data(1), kBlock);
    EXPECT_LT(r, previous) << spread;
    previous = r;
  }
  EXPECT_LT(previous, 0.5);
}

TEST(StereoSpreader, InvertSwapsWhichChannelGains) {
  std::vector<float> gained[2];
  for (const bool invert : {false, true}) {
    Fixture f;
    f.Switch(f.module->SpectralInvert, invert);
    f.Run(2);
    std::vector<float>& g = gained[invert ? 1 : 0];
    for (int32_t i = 0; i < kBlock; ++i) g.push_back(f.out.Data(0)[i] - f.in.Data(0)[i]);
  }
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(gained[1][static_cast<size_t>(i)], -gained[0][static_cast<size_t>(i)], 1e-6);
}

// The panel switches start groups: host names carry the generator's name
// (and the gain its short name).
TEST(StereoSpreader, HostNamesCarryTheGeneratorOfEachControl) {
  Fixture f;
  std::vector<std::string> names;
  f.module->RegisterParameters();
  for (int32_t row = 0; row < f.module->TableSize(); ++row) names.emplace_back(f.module->Row(row).fullName);
  for (const char* expected : {"Spectral generator - Spread", "Delay-based generator - Spread",
                               "Delay-based generator - Secondary depth", "Output"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

// The product's documents keep log10 of the frequency: 200 Hz is 2.30103.
TEST(StereoSpreader, MinFrequencyIsStoredAsItsLogarithm) {
  Fixture f;
  Jump(f.module->SpectralMinFreq, 200.0);
  ZDataNode node;
  constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  f.module->SpectralMinFreq.Store(ZStoreContext{kSave, &node}, false);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("#SpectralMinFreq")));
  EXPECT_NEAR(node.GetAttribute().GetDouble(), 2.30102999566, 1e-10);
  Fixture g;
  g.module->SpectralMinFreq.Store(ZStoreContext{ZStoreContext::kHashPrefix, &node}, false);
  EXPECT_NEAR(g.module->SpectralMinFreq.Part().Value(), 200.0, 1e-6);
}

TEST(StereoSpreader, CombDelaysFollowFrequencyAndRatio) {
  struct Case {
    double ratio;
    int32_t delay2;
  };
  for (const Case c : {Case{0.0, 1}, Case{1.0, 441}, Case{2.0, 882}}) {
    Fixture f(44100.0);
    Jump(f.module->CombSecondaryRatio, c.ratio);
    f.module->ResetProcessing();
    EXPECT_EQ(f.module->Comb.Delay1, 441);
    EXPECT_EQ(f.module->Comb.Delay2, c.delay2);
    EXPECT_EQ(f.module->CombState.Delay2.Length(), c.delay2);
  }
}

TEST(StereoSpreader, TheHighPassStartsAboveTwentyHertz) {
  ZSpectralGenerator spectral;
  ZDelayGenerator comb;
  EXPECT_FALSE(spectral.Setup(48000.0, 20, 20.0, 0.0, 1.0));
  EXPECT_TRUE(spectral.Setup(48000.0, 20, 20.0001, 0.0, 1.0));
  EXPECT_FALSE(comb.Setup(48000.0, 100.0, 1.0, 20.0));
  EXPECT_TRUE(comb.Setup(48000.0, 100.0, 1.0, 20.0001));
}

TEST(StereoSpreader, BandsStartAtTheMinimumAndApproachTheTop) {
  EXPECT_DOUBLE_EQ(ZSpectralGenerator::TopFrequency(44100.0), 14700.0);
  EXPECT_DOUBLE_EQ(ZSpectralGenerator::TopFrequency(48000.0), 15000.0);
  EXPECT_DOUBLE_EQ(ZSpectralGenerator::FocusExponent(-1.0), 8.0);
  EXPECT_DOUBLE_EQ(ZSpectralGenerator::FocusExponent(0.0), 1.0);
  EXPECT_DOUBLE_EQ(ZSpectralGenerator::FocusExponent(1.0), 0.125);
  ZSpectralGenerator g;
  for (const int32_t bands : {2, 100}) {
    g.Setup(44100.0, bands, 200.0, 0.0, 1.0);
    EXPECT_EQ(g.BandCount, bands);
    EXPECT_NEAR(g.Sections[0].frequency, 200.0, 1e-9);
    EXPECT_EQ(g.Sections[0].type, static_cast<int32_t>(ZFilterSectionType::AllPass));
    // Evenly spaced in log frequency, never reaching the top.
    const double last = std::exp(std::log(200.0) + (std::log(14700.0) - std::log(200.0)) * (bands - 1.0) / bands);
    EXPECT_NEAR(g.Sections[bands - 1].frequency, last, 1e-6);
    EXPECT_LT(g.Sections[bands - 1].frequency, 14700.0);
  }
  // Focus 1 packs the bands towards the top.
  g.Setup(44100.0, 2, 200.0, 1.0, 1.0);
  EXPECT_NEAR(g.Sections[1].frequency, std::exp(std::log(200.0) + (std::log(14700.0) - std::log(200.0)) * std::pow(0.5, 0.125)), 1e-6);
}

// One block of 1025 samples (pooled scratch) and the same signal as 1024 +
// 1 (stack scratch) give the same output.
TEST(StereoSpreader, PooledAndStackScratchGiveTheSameOutput) {
  const std::vector<float> x = testsupport::Noise(1025, 5, 0.5);
  std::vector<float> outputs[2][2];
  for (int32_t road = 0; road < 2; ++road) {
    auto spectral = std::make_unique<ZSpectralGenerator>();
    auto comb = std::make_unique<ZDelayGenerator>();
    auto spectralState = std::make_unique<ZSpectralGeneratorState>();
    auto combState = std::make_unique<ZDelayGeneratorState>();
    spectral->Setup(48000.0, 32, 200.0, 0.5, 1.0);
    comb->Setup(48000.0, 100.0, 1.0, 50.0);
    comb->SizeDelayLines(*combState);
    std::vector<float> l = x, r = x;
    const ZBlockRamp spread{0.5f, 0.0f}, depth{0.5f, 0.0f}, saturation{0.3f, 0.0f};
    auto run = [&](int32_t from, int32_t n) {
      float* channels[2] = {l.data() + from, r.data() + from};
      spectral->Process(*spectralState, channels, n, 2, spread, saturation);
      comb->Process(*combState, channels, n, 2, spread, depth, saturation);
    };
    if (road == 0) {
      run(0, 1025);
    } else {
      run(0, 1024);
      run(1024, 1);
    }
    outputs[road][0] = l;
    outputs[road][1] = r;
  }
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_LT(testsupport::MaxAbsDifference(outputs[0][c].data(), outputs[1][c].data(), 1025), 1e-6);
}

// The spectral generator forms its channels from sources apart from them
// with the very bits it gives them in place, over blocks that carry its
// state on and for an odd channel count (a last channel the signal is
// added to); the sources are left as they were.
TEST(StereoSpreader, TheSpectralGeneratorFormsTheSameBitsFromSourcesApart) {
  for (const int32_t channels : {2, 3}) {
    auto inPlace = std::make_unique<ZSpectralGenerator>();
    auto apart = std::make_unique<ZSpectralGenerator>();
    auto inPlaceState = std::make_unique<ZSpectralGeneratorState>();
    auto apartState = std::make_unique<ZSpectralGeneratorState>();
    inPlace->Setup(48000.0, 32, 200.0, 0.5, 1.0);
    apart->Setup(48000.0, 32, 200.0, 0.5, 1.0);
    std::vector<std::vector<float>> sources, formed, kept;
    for (int32_t c = 0; c < channels; ++c) {
      sources.push_back(testsupport::Noise(4 * 128, 20 + static_cast<uint32_t>(c), 0.5));
      formed.emplace_back(sources.back().size(), 9.0f);
    }
    kept = sources;
    for (int32_t b = 0; b < 4; ++b) {
      float* own[3];
      const float* from[3];
      float* to[3];
      for (int32_t c = 0; c < channels; ++c) {
        own[c] = kept[static_cast<size_t>(c)].data() + 128 * b;
        from[c] = sources[static_cast<size_t>(c)].data() + 128 * b;
        to[c] = formed[static_cast<size_t>(c)].data() + 128 * b;
      }
      const ZBlockRamp spread{0.5f, 0.01f}, saturation{0.3f, 0.0f};
      inPlace->Process(*inPlaceState, own, 128, channels, spread, saturation);
      apart->Process(*apartState, from, to, 128, channels, spread, saturation);
    }
    for (int32_t c = 0; c < channels; ++c) {
      const auto k = static_cast<size_t>(c);
      EXPECT_EQ(std::memcmp(formed[k].data(), kept[k].data(), formed[k].size() * sizeof(float)), 0) << channels << c;
      EXPECT_EQ(sources[k], testsupport::Noise(4 * 128, 20 + static_cast<uint32_t>(c), 0.5)) << channels << c;
    }
  }
}

// The spectral generator's sections keep their histories in the all-pass
// chain's layout between blocks; a block on the general cascade (a design
// the chain does not take) moves them into the records and the next chain
// block back, so the filter carries on across the road changes: within the
// two roads' rounding of one generator that keeps the cascade throughout,
// and far from one that restarts from silence.
TEST(StereoSpreader, TheSectionsCarryOnAcrossAChangeOfRoad) {
  const std::vector<float> x = testsupport::Noise(8 * 256, 9, 0.5);
  auto run = [&](const std::vector<bool>& chainBlocks, bool restartAtSwitch) {
    auto generator = std::make_unique<ZSpectralGenerator>();
    auto state = std::make_unique<ZSpectralGeneratorState>();
    generator->Setup(48000.0, 32, 200.0, 0.5, 1.0);
    std::vector<float> l = x, r = x;
    for (size_t b = 0; b < chainBlocks.size(); ++b) {
      if (b > 0 && restartAtSwitch && chainBlocks[b] != chainBlocks[b - 1]) *state = ZSpectralGeneratorState{};
      generator->AllPassChain = chainBlocks[b];
      float* channels[2] = {l.data() + 256 * b, r.data() + 256 * b};
      generator->Process(*state, channels, 256, 2, ZBlockRamp{1.0f, 0.0f}, ZBlockRamp{});
    }
    return l;
  };
  const std::vector<bool> cascade(8, false), mixed = {true, true, false, false, true, false, true, true};
  const std::vector<float> throughout = run(cascade, false), switching = run(mixed, false),
                           restarting = run(mixed, true);
  const double peak = testsupport::PeakAbs(throughout.data(), int64_t(throughout.size()));
  EXPECT_LT(testsupport::MaxAbsDifference(throughout.data(), switching.data(), int64_t(x.size())), 1e-6 * peak);
  EXPECT_GT(testsupport::MaxAbsDifference(throughout.data(), restarting.data(), int64_t(x.size())), 1e-3 * peak);
}

TEST(StereoSpreader, NoSecondaryDepthLeavesTheSecondLineUnfed) {
  ZDelayGenerator comb;
  auto state = std::make_unique<ZDelayGeneratorState>();
  comb.Setup(48000.0, 100.0, 1.0, 50.0);
  comb.SizeDelayLines(*state);
  std::vector<float> l = testsupport::Noise(256, 3, 0.5), r = l;
  float* channels[2] = {l.data(), r.data()};
  const int32_t position = state->Delay2.Position();
  comb.Process(*state, channels, 256, 2, ZBlockRamp{1.0f, 0.0f}, ZBlockRamp{}, ZBlockRamp{});
  EXPECT_EQ(state->Delay2.Position(), position);
  EXPECT_NE(state->Delay1.Position(), 0);
  comb.Process(*state, channels, 256, 2, ZBlockRamp{1.0f, 0.0f}, ZBlockRamp{0.5f, 0.0f}, ZBlockRamp{});
  EXPECT_NE(state->Delay2.Position(), position);
}

}  // namespace

}  // namespace stereo_spreader_test
