// The limiter module through its host block: the two modes' parameters,
// the ceiling and clamp of plain mode, the look-ahead as latency, the
// threshold's compensation, the stored keys, the detector states over
// channel counts and silence, and the gain-reduction meter's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modules/limiter/ZDynamicsGainSource.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace dynamics_plugin_test {

namespace {

using moduletest::Buffers;
using moduletest::FindParameter;
using moduletest::Jump;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;
constexpr int32_t kContinuous = 1;
constexpr int32_t kMultichannel = 11;  // the channel mode that processes every host channel

struct Fixture {
  explicit Fixture(ZAudioPlugin* parent = nullptr, int32_t channels = 2)
      : module(moduletest::MakeWith<ZDynamicsPlugin>(kRate, channels,
                                                     [&](ZDynamicsPlugin& m) {
                                                       m.ParentPlugin = parent;
                                                       if (channels > 2) m.Settings.ChannelMode = kMultichannel;
                                                     })),
        in(*module, 1, kBlock),
        out(*module, 1, kBlock) {}
  void Reset() { module->Setup(); }
  // Blocks of one signal on every channel; the output of the last stays.
  void Run(const std::vector<float>& signal) {
    for (size_t at = 0; at + kBlock <= signal.size(); at += kBlock) {
      const std::vector<float> part(signal.begin() + static_cast<long>(at),
                                    signal.begin() + static_cast<long>(at + kBlock));
      for (int32_t c = 0; c < module->ChannelCount; ++c) in.Set(c, part);
      moduletest::Run(*module, in, out);
      for (int32_t i = 0; i < kBlock; ++i) output.push_back(out.Data(0)[i]);
    }
  }
  double Peak() const { return testsupport::PeakAbs(output.data(), static_cast<int64_t>(output.size())); }

  std::unique_ptr<ZDynamicsPlugin> module;
  Buffers in, out;
  std::vector<float> output;
};

// A container whose slot meters take the level and gain-reduction feeds
// or not, as a modular host's slot does while its meters are read or
// unread.
class MeterFeedParent : public ZAudioPlugin {
 public:
  MeterFeedParent() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()}) {}
  bool TakesLevelFeed(const ZAudioPlugin*) const override { return takes; }
  bool TakesGainReductionFeed(const ZAudioPlugin*) const override { return takesGains; }
  void FeedLevelMeter(ZAudioPlugin*, const float* const* levels, int32_t samples, int32_t channels) override {
    ++feeds;
    for (int32_t c = 0; c < channels; ++c) peak = std::max(peak, testsupport::PeakAbs(levels[c], samples));
  }
  void FeedGainReductionMeter(ZAudioPlugin*, const float* const* gains, int32_t samples, int32_t channels) override {
    ++gainFeeds;
    for (int32_t c = 0; c < channels; ++c)
      lowestGain = std::min(lowestGain, *std::min_element(gains[c], gains[c] + samples));
  }
  bool takes = true;
  bool takesGains = true;
  int32_t feeds = 0;
  int32_t gainFeeds = 0;
  double peak = 0.0;
  float lowestGain = 1.0f;
};

TEST(Limiter, PlainAndRelativeModesDefineTheirOwnParameters) {
  Fixture plain;
  EXPECT_FALSE(plain.module->RelativeMode());
  for (const char* id : {"gain", "ceiling", "threshold1", "kneesize1", "attack", "LookAheadRatio"})
    EXPECT_NE(FindParameter(*plain.module, id), nullptr) << id;
  EXPECT_NE(FindParameter(*plain.module, "Saturation", 7), nullptr);
  EXPECT_EQ(FindParameter(*plain.module, "outputgain"), nullptr);
  EXPECT_EQ(plain.module->ClassId, "ZCeilingStageX");

  moduletest::Container container("ZCeilingStageMB");
  Fixture relative(&container.plugin);
  EXPECT_TRUE(relative.module->RelativeMode());
  for (const char* id : {"threshold", "outputgain", "kneesize1"})
    EXPECT_NE(FindParameter(*relative.module, id), nullptr) << id;
  EXPECT_EQ(FindParameter(*relative.module, "ceiling"), nullptr);
  EXPECT_EQ(FindParameter(*relative.module, "Saturation", 7), nullptr);
  EXPECT_NE(FindParameter(*relative.module, "saturation", kContinuous), nullptr);
  EXPECT_DOUBLE_EQ(relative.module->Threshold.Part().Min(), -12.0);
}

TEST(Limiter, PlainModeClampsAndScalesByTheCeiling) {
  struct Case {
    double ceiling, limit;
  };
  for (const Case c : {Case{0.0, 1.0}, Case{-6.0, 0.501187}}) {
    Fixture f;
    Jump(f.module->Gain, 18.0);
    Jump(f.module->Ceiling, c.ceiling);
    f.Reset();
    f.Run(testsupport::Sine(kBlock * 20, 1000.0, kRate, 1.0));
    EXPECT_LE(f.Peak(), c.limit + 1e-6) << c.ceiling;
    EXPECT_GT(f.Peak(), 0.9 * c.limit) << c.ceiling;
    EXPECT_NEAR(f.module->GetOutputCeiling(), c.limit, 1e-6);
  }
}

// With the saturation dry/wet at 0 no curve touches the signal, whatever
// the mode; the clamp still holds the output at full scale.
TEST(Limiter, DryWetZeroSkipsTheSaturationButNotTheClamp) {
  std::vector<float> outputs[2];
  for (int32_t mode = 0; mode < 2; ++mode) {
    Fixture f;
    Jump(f.module->Gain, 12.0);
    f.module->SaturationMode.SetNormalized(mode == 0 ? 0.0 : 1.0);
    Jump(f.module->SaturationThreshold, 0.3);
    f.Reset();
    f.Run(testsupport::Sine(kBlock * 10, 440.0, kRate, 1.0));
    EXPECT_LE(f.Peak(), 1.0);
    outputs[mode] = f.output;
  }
  EXPECT_EQ(testsupport::MaxAbsDifference(outputs[0].data(), outputs[1].data(),
                                          static_cast<int64_t>(outputs[0].size())),
            0.0);
}

TEST(Limiter, TheLookAheadIsTheLatency) {
  struct Case {
    double attack, hold, ratio;
    int32_t latency;
  };
  for (const Case c : {Case{0.01, 0.0, 1.0, 480}, Case{0.0, 0.0, 4.0, 0}, Case{0.002, 0.005, 2.0, 480}}) {
    Fixture f;
    Jump(f.module->Attack, c.attack);
    Jump(f.module->PeakHold, c.hold);
    Jump(f.module->LookAheadRatio, c.ratio);
    f.Reset();
    EXPECT_EQ(f.module->GetPluginLatency(), c.latency) << c.attack << " " << c.hold;
    f.Run(testsupport::Impulse(kBlock * 3, 10, 0.5f));
    EXPECT_EQ(testsupport::PeakIndex(f.output.data(), static_cast<int64_t>(f.output.size())), 10 + c.latency);
  }
}

// "threshold1" 0.5 puts the flat part at 0.25 (-12 dB), and the automatic
// compensation brings it back to full scale: a factor of 4.
TEST(Limiter, TheThresholdIsCompensatedToFullScale) {
  Fixture f;
  Jump(f.module->Threshold1, 0.5);
  f.Reset();
  EXPECT_DOUBLE_EQ(f.module->EffectiveThreshold(), 0.25);
  EXPECT_NEAR(f.module->Engine.outputGain, 4.0, 1e-9);
  f.Run(testsupport::Sine(kBlock * 20, 100.0, kRate, 0.1));
  // Below the threshold the signal passes with the compensation.
  EXPECT_NEAR(f.Peak(), 0.4, 0.01);
}

TEST(Limiter, RelativeModeWithoutSaturationIsTheEnginesOutput) {
  moduletest::Container container("ZCeilingStageMB");
  Fixture f(&container.plugin);
  Jump(f.module->Threshold, 12.0);
  f.Reset();
  f.Run(testsupport::Sine(kBlock * 10, 200.0, kRate, 3.0));
  // No clamp: the limiter holds the threshold (3.98) and nothing more.
  EXPECT_GT(f.Peak(), 2.9);
  EXPECT_LE(f.Peak(), 3.0 + 1e-5);
}

TEST(Limiter, DetectorOptionsAreStoredByName) {
  Fixture f;
  ZDataNode node;
  constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  f.module->Store(ZStoreContext{kSave, &node});
  EXPECT_FALSE(node.HasAttribute(ZHashedName("TrueHold")));
  EXPECT_FALSE(node.HasSubItem(ZString("CustomShapes")));
  ASSERT_TRUE(node.HasAttribute(ZHashedName("AttackMode")));
  EXPECT_EQ(node.GetAttributeText(ZHashedName("AttackMode"), ZString()), ZString("Fast"));

  struct Case {
    const char* attack;  // null: key missing
    const char* release;
    int32_t attackMode, releaseMode;
  };
  for (const Case c : {Case{nullptr, nullptr, 3, 1}, Case{"slowest", "Custom", 0, 6}, Case{"Nothing", "Nothing", 3, 3}}) {
    ZDataNode doc;
    if (c.attack != nullptr) doc.SetAttribute(ZHashedName("AttackMode"), ZVariant(ZString(c.attack)));
    if (c.release != nullptr) doc.SetAttribute(ZHashedName("ReleaseMode"), ZVariant(ZString(c.release)));
    Fixture g;
    g.module->TrueHold = false;
    g.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &doc});
    EXPECT_TRUE(g.module->TrueHold);
    EXPECT_EQ(g.module->AttackMode, c.attackMode);
    EXPECT_EQ(g.module->ReleaseMode, c.releaseMode);
  }

  f.module->TrueHold = false;
  f.module->ReleaseMode = 6;
  ZDataNode custom;
  f.module->Store(ZStoreContext{kSave, &custom});
  EXPECT_TRUE(custom.HasAttribute(ZHashedName("TrueHold")));
  ASSERT_TRUE(custom.HasSubItem(ZString("CustomShapes")));
  EXPECT_NE(custom.FindSubItem(ZString("CustomShapes"))->FindSubItem(ZString("CustomReleaseShape")), nullptr);
  EXPECT_EQ(custom.FindSubItem(ZString("CustomShapes"))->FindSubItem(ZString("CustomAttackShape")), nullptr);
}

// Four channels take four detector states; back to one keeps working.
TEST(Limiter, DetectorStatesFollowTheChannelCount) {
  for (const int32_t channels : {4, 1}) {
    Fixture f(nullptr, channels);
    EXPECT_EQ(f.module->OwnState.ChannelCount(), channels);
    Jump(f.module->Threshold1, 0.5);
    f.Reset();
    f.Run(testsupport::Sine(kBlock * 10, 300.0, kRate, 1.0));
    for (int32_t c = 0; c < channels; ++c)
      EXPECT_LE(testsupport::PeakAbs(f.out.Data(c), kBlock), 1.0) << c;
    EXPECT_GT(f.Peak(), 0.5);
  }
}

TEST(Limiter, SilenceLeavesTheDetectorsAtUnityGain) {
  MeterFeedParent parent;  // whose gain-reduction meter reads the gains
  Fixture f(&parent);
  Jump(f.module->Threshold1, 0.3);
  f.Reset();
  f.Run(testsupport::Sine(kBlock * 4, 300.0, kRate, 1.0));
  const auto& gains = f.module->OwnState.pointers[0]->detector.gainBuffer;
  EXPECT_LT(gains[0], 0.5f);
  f.module->ProcessSilence(kRate);
  f.module->ProcessSilence(kBlock);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_FLOAT_EQ(f.module->OwnState.pointers[static_cast<size_t>(c)]->detector.gainBuffer[kBlock - 1], 1.0f);
}

TEST(Limiter, BandWidthTexts) {
  EXPECT_EQ(ZDynamicsPlugin::BandWidthText(0.0, false), ZString("20.00"));
  EXPECT_EQ(ZDynamicsPlugin::BandWidthText(1.0, false), ZString("0.05"));
  EXPECT_NEAR(ZDynamicsPlugin::ParseBandWidth(ZString("0.05"), false), 1.0, 1e-12);
  EXPECT_NEAR(ZDynamicsPlugin::ParseBandWidth(ZString("50"), true), 0.5, 1e-12);
}

// The detector's levels reach a level meter that takes them on every
// block, and a meter that does not costs no copy of them.
TEST(LimiterMeter, TheDetectorLevelsAreKeptOnlyForALevelMeterThatTakesThem) {
  for (const bool takes : {true, false}) {
    MeterFeedParent parent;
    parent.takes = takes;
    Fixture f(&parent);
    Jump(f.module->Threshold1, 0.5);
    f.Reset();
    // A mark where the levels would be kept: copied over only when kept.
    auto& levels = f.module->OwnState.pointers[0]->detector.levelBuffer;
    std::fill_n(levels.Data(), levels.Count(), -1.0f);
    f.Run(testsupport::Sine(kBlock * 4, 300.0, kRate, 1.0));
    EXPECT_EQ(parent.feeds, takes ? 4 : 0) << takes;
    EXPECT_EQ(parent.peak > 0.5, takes) << parent.peak;
    ASSERT_GE(levels.Count(), kBlock);
    EXPECT_EQ(levels[kBlock - 1] == -1.0f, !takes) << levels[kBlock - 1];
  }
}

// The gains reach a gain-reduction meter that takes them on every block;
// a block whose meter does not forms no gain buffers and feeds nothing,
// and the output is the same bits either way.
TEST(LimiterMeter, TheGainsAreFormedOnlyForAGainReductionMeterThatTakesThem) {
  std::vector<float> outputs[2];
  for (const bool takes : {true, false}) {
    MeterFeedParent parent;
    parent.takesGains = takes;
    Fixture f(&parent);
    Jump(f.module->Threshold1, 0.5);
    f.Reset();
    // A mark where the gains would be formed: written over only when formed.
    auto& gains = f.module->OwnState.pointers[1]->detector.gainBuffer;
    std::fill_n(gains.Data(), gains.Count(), -1.0f);
    f.Run(testsupport::Sine(kBlock * 4, 300.0, kRate, 1.0));
    EXPECT_EQ(parent.gainFeeds, takes ? 4 : 0) << takes;
    EXPECT_EQ(parent.lowestGain < 0.9f, takes) << parent.lowestGain;
    ASSERT_GE(gains.Count(), kBlock);
    EXPECT_EQ(gains[kBlock - 1] == -1.0f, !takes) << gains[kBlock - 1];
    outputs[takes ? 0 : 1] = f.output;
  }
  ASSERT_EQ(outputs[0].size(), outputs[1].size());
  EXPECT_EQ(std::memcmp(outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof(float)), 0);
}

// A time graph as an editor would attach one: it asks for data while
// `wanted` and keeps one key of its own.
class GraphDouble : public ZTimeGraph {
 public:
  bool NeedsFeed(const ZTimeGraphSource&) const override { return wanted; }
  bool NeedsProcessing(const ZTimeGraphCurve&) const override { return wanted; }
  bool IsEnabled() const override { return true; }
  void Store(const ZStoreContext& context) override {
    if (context.IsSaving() && keyed) context.node->SetAttribute(ZHashedName("Zoom"), ZVariant(int32_t{2}));
  }
  bool wanted = true;
  bool keyed = false;
};

TEST(LimiterMeter, TheDisplayIsFedWhileTheGraphAsks) {
  for (const bool wanted : {true, false}) {
    Fixture f;
    f.module.reset();
    f.module = moduletest::MakeWith<ZDynamicsPlugin>(kRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
    ASSERT_TRUE(f.module->MeterDisplay());
    GraphDouble graph;
    graph.wanted = wanted;
    auto* source = new ZDynamicsGainSource();
    auto* history = new ZTimeGraphSource(ZString("Gain reduction"));
    history->SetMeter(source);
    graph.AddMeter(source);
    graph.AddReadout(history);
    f.module->Meters = &graph;
    f.module->GainSource = source;
    f.module->HistorySource = history;
    f.module->MetersShown = true;
    Jump(f.module->Threshold1, 0.3);
    f.Reset();
    EXPECT_EQ(source->ChannelCount(), 2);
    f.Run(testsupport::Sine(kBlock * 4, 300.0, kRate, 1.0));
    if (wanted)
      EXPECT_LT(source->ChannelHold(0), 0.5);
    else
      EXPECT_DOUBLE_EQ(source->ChannelHold(0), 1.0);

    ZDataNode node;
    constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
    f.module->Store(ZStoreContext{kSave, &node});
    EXPECT_FALSE(node.HasSubItem(ZString("ZDynamicsMeters2")));
    graph.keyed = true;
    f.module->Store(ZStoreContext{kSave, &node});
    EXPECT_TRUE(node.HasSubItem(ZString("ZDynamicsMeters2")));
    f.module->Meters = nullptr;
  }
  // A voice instance shows no meters.
  auto voice = moduletest::MakeWith<ZDynamicsPlugin>(kRate, 2, [](ZDynamicsPlugin& m) {
    m.ModuleMeterOption = true;
    m.VoiceInstance = true;
  });
  EXPECT_FALSE(voice->MeterDisplay());
}

TEST(LimiterMeter, GainsBecomeReductionsOnADecadeAxis) {
  ZDynamicsGainSource source;
  source.Setup(2, kRate);
  EXPECT_DOUBLE_EQ(source.ToDisplay(1.0), 1.0);
  EXPECT_DOUBLE_EQ(source.ToDisplay(0.1), 0.0);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(0, nullptr, 10), 1.0);
  const float one[1] = {0.5f};
  EXPECT_DOUBLE_EQ(source.ChannelPeak(0, one, 0), 1.0);
  EXPECT_DOUBLE_EQ(ZDynamicsGainSource::ReductionOf(0.0), 100000.0);

  // Channel 0 untouched, channel 1 at gain 0: the total follows channel 1,
  // the decaying level shows at most a reduction of 100.
  std::vector<float> unity(64, 1.0f), silence(64, 0.0f);
  const float* blocks[2] = {unity.data(), silence.data()};
  source.ProcessBlock(blocks, 64, 2);
  EXPECT_DOUBLE_EQ(source.ChannelLevel(0), 1.0);
  EXPECT_DOUBLE_EQ(source.ChannelLevel(1), 0.01);
  EXPECT_DOUBLE_EQ(source.ChannelHold(1), 1e-5);
  EXPECT_DOUBLE_EQ(source.Level(), 1e-5);
  EXPECT_DOUBLE_EQ(source.Maximum(), 1e-5);

  // Nearly unity counts as unity.
  ZDynamicsGainSource fresh;
  fresh.Setup(1, kRate);
  std::vector<float> near(16, 0.999995f);
  const float* nearBlock[1] = {near.data()};
  fresh.ProcessBlock(nearBlock, 16, 1);
  EXPECT_DOUBLE_EQ(fresh.ChannelLevel(0), 1.0);
  EXPECT_DOUBLE_EQ(fresh.HoldLevel(), 1.0);
}

// The editor's graph made after a load gets the held meter node once; the
// module then stores through it.
TEST(LimiterMeter, AHeldMeterNodeGoesToTheGraphTheEditorAttaches) {
  auto module = moduletest::MakeWith<ZDynamicsPlugin>(kRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
  constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  ZDataNode state;
  module->Store(ZStoreContext{kSave, &state});
  state.ProvideSubItem(ZString("ZDynamicsMeters2"))->SetAttribute(ZHashedName("SecondsPerPixel"), ZVariant(0.02));
  module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &state});
  struct Reading : GraphDouble {
    void Store(const ZStoreContext& context) override {
      if (!context.IsSaving()) ++loads, seconds = context.node->GetAttributeText(ZHashedName("SecondsPerPixel"), ZString());
    }
    int loads = 0;
    ZString seconds;
  } graph;
  module->AttachMeters(&graph);
  EXPECT_EQ(module->Meters, &graph);
  EXPECT_EQ(graph.loads, 1);
  EXPECT_EQ(graph.seconds, ZVariant(0.02).GetString());
  module->AttachMeters(nullptr);
  module->AttachMeters(&graph);
  EXPECT_EQ(graph.loads, 1) << "handed over once";
  module->AttachMeters(nullptr);
}

// The time graph is the editor's: a state loaded before one is attached
// keeps its meter node and writes it back byte for byte.
TEST(LimiterMeter, AMeterNodeLoadedBeforeTheEditorIsWrittenBackIdentical) {
  auto module = moduletest::MakeWith<ZDynamicsPlugin>(kRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
  constexpr uint8_t kSave = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  ZDataNode state;
  module->Store(ZStoreContext{kSave, &state});
  ZDataNode* meters = state.ProvideSubItem(ZString("ZDynamicsMeters2"));
  meters->SetAttribute(ZHashedName("SecondsPerPixel"), ZVariant(0.02));
  meters->ProvideSubItem(ZString("Gain reductionM"))->SetAttribute(ZHashedName("DisplayMaximum"), ZVariant(1));
  module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &state});
  ZDataNode again;
  module->Store(ZStoreContext{kSave, &again});
  ASSERT_TRUE(again.HasSubItem(ZString("ZDynamicsMeters2")));
  const ZDataNode& written = *again.GetSubItem();
  for (bool binary : {false, true}) {
    ZBlockStream a, b;
    if (binary) {
      meters->SaveZbx(a, false);
      written.SaveZbx(b, false);
    } else {
      meters->SaveXml(a, false);
      written.SaveXml(b, false);
    }
    std::string bytesA(static_cast<size_t>(a.GetSize()), '\0'), bytesB(static_cast<size_t>(b.GetSize()), '\0');
    a.Seek(0, 0);
    b.Seek(0, 0);
    a.Read(bytesA.data(), a.GetSize());
    b.Read(bytesB.data(), b.GetSize());
    EXPECT_FALSE(bytesA.empty());
    EXPECT_EQ(bytesA, bytesB) << binary;
  }
}

}  // namespace

}  // namespace dynamics_plugin_test
