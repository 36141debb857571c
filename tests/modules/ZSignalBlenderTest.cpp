// The mixer module inside a container: registration, the per-input
// parameters and their texts, the mix of its inputs on both roads and the
// hand-over of merged inputs to their mergers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "modules/mixer/ZSignalBlender.h"
#include "plugin/modular/ZModuleType.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace signal_blender_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;
using testsupport::Sine;

constexpr double kRate = 48000.0;
constexpr int32_t kN = 256;

// A mixer hosted by a container that offers `lanes` lines, with `inputs`
// groups routed to it.
struct Fixture {
  explicit Fixture(int32_t inputs, int32_t channels = 2, bool voice = false, int32_t lanes = 6)
      : host(ZPluginCreationRecord{description.Module(), ZString("Host"), ZString()}) {
    host.LaneCount = lanes;
    host.VoiceInstance = voice;
    std::unique_ptr<ZAudioPlugin> made = ZSignalBlender::Create(description);
    module.reset(static_cast<ZSignalBlender*>(made.release()));
    module->ProcessingOptionsEnabled = false;
    module->MaySleep = false;
    host.AttachChild(*module, false);
    module->SetInputGroupCount(inputs);
    module->HostSampleRate = kRate;
    module->HostChannelCount = channels;
    module->Setup();
    in = std::make_unique<Buffers>(*module, std::max(inputs, 1), kN);
    out = std::make_unique<Buffers>(*module, 1, kN);
  }
  ~Fixture() { module.reset(); }
  // Input k (from 1), channel c.
  void Feed(int32_t k, int32_t c, const std::vector<float>& x) { in->Set(c, x, k - 1); }
  void Run() { module->ProcessBasicPlugin(in->Pointers(), out->Pointers(), kN); }
  std::vector<float>& Out(int32_t c) { return out->Channel(c); }
  ZSignalBlenderInput& Input(int32_t k) { return module->Input(k - 1); }
  void SetMode(int32_t k, int32_t mode) { Input(k).Mode.SetNormalized(mode / 7.0); }

  ZPluginDescription description;
  ZAudioPlugin host;
  std::unique_ptr<ZSignalBlender> module;
  std::unique_ptr<Buffers> in, out;
};

std::vector<std::string> NumberedIds(const ZSignalBlender& m) {
  std::vector<std::string> ids;
  for (const ZParameterBase* p : m.OwnParameters()) {
    const std::u16string id = ZString(p->Id()).ToU16();
    if (!id.empty() && id.back() >= u'0' && id.back() <= u'9') ids.emplace_back(id.begin(), id.end());
  }
  return ids;
}

TEST(SignalBlender, RegistryAndIdentity) {
  const ZModuleType type = ZSignalBlender::Type();
  EXPECT_TRUE(type.ShortName == "SignalBlender");
  EXPECT_TRUE(type.SettingsId == "SignalBlender");
  EXPECT_TRUE(type.LongName == "SignalBlender");
  EXPECT_TRUE(type.Category == "Building blocks");
  EXPECT_EQ(type.InputCount, -1);
  EXPECT_EQ(type.OutputCount, 1);
  Fixture f(2);
  EXPECT_TRUE(f.module->Lightweight);
  EXPECT_TRUE(f.module->ClassId == "ZSignalBlender");
  EXPECT_TRUE(f.module->Category == "Tools");
}

TEST(SignalBlender, ParametersPerInput) {
  Fixture f(3);
  const std::vector<std::string> ids = NumberedIds(*f.module);
  ASSERT_EQ(ids.size(), 39u);
  const std::vector<std::string> first = {"Input1", "Mute1", "Volume1", "Panorama1"};
  const std::vector<std::string> second = {"Input2", "Mute2",  "Volume2", "Panorama2",
                                           "DryWet2", "Depth2", "Mode2"};
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4), first);
  EXPECT_EQ(std::vector<std::string>(ids.begin() + 4, ids.begin() + 11), second);
  EXPECT_EQ(ids.back(), "Mode6");
  // No edit asks for a reset; the flag bit 0x80 by the definition's table.
  for (const ZParameterBase* p : f.module->OwnParameters()) EXPECT_EQ(p->HostFlags() & 0x40, 0);
  ZSignalBlenderInput& two = f.Input(2);
  EXPECT_EQ(two.Volume.HostFlags() & 0x80, 0);
  EXPECT_EQ(two.Mode.HostFlags() & 0x80, 0);
  EXPECT_NE(two.Depth.HostFlags() & 0x80, 0);
  EXPECT_NE(two.DryWet.HostFlags() & 0x80, 0);
  EXPECT_EQ(f.Input(1).Panel.ControlStyle(), 2);
  EXPECT_EQ(two.Panel.ControlStyle(), 4);
  EXPECT_EQ(two.Mode.ControlStyle(), 1);
  EXPECT_EQ(two.Mode.GetValueCount(), 8);

  Fixture voice(3, 2, true);
  EXPECT_EQ(NumberedIds(*voice.module).size(), 24u);
}

TEST(SignalBlender, VolumeAndDryWetTexts) {
  Fixture f(2);
  ZSignalBlenderInput& two = f.Input(2);
  EXPECT_EQ(two.Volume.GetValueText().ToU16(), u"0.00 dB");
  Jump(two.Volume, 2.0);
  EXPECT_EQ(two.Volume.GetValueText().ToU16(), u"12.0 dB");  // the core formatter's digits
  double start = 0.0, step = 0.0;
  two.Volume.GetBlockRamp(kN, &start, &step, 1.0);
  EXPECT_DOUBLE_EQ(start, 4.0);
  Jump(two.Volume, 0.707912717664);
  EXPECT_EQ(two.Volume.GetValueText().ToU16(), u"-6.00 dB");
  // The squared curve: v = 2 n^2.
  EXPECT_NEAR(two.Volume.GetNormalized(), std::sqrt(0.707912717664 / 2.0), 1e-12);
  EXPECT_EQ(two.DryWet.GetValueText().ToU16(), u"100% wet, 100% dry");
  EXPECT_EQ(two.Depth.GetValueText().ToU16(), u"50.0%");
  EXPECT_EQ(two.Panorama.GetValueText().ToU16(), u"center");
}

TEST(SignalBlender, MixOfTheInputs) {
  {
    Fixture f(0);
    f.Out(0).assign(kN, 3.0f);
    f.Run();
    EXPECT_EQ(testsupport::PeakAbs(f.Out(0).data(), kN), 0.0);
  }
  const std::vector<float> a = Sine(kN, 440.0, kRate, 0.5), b = Sine(kN, 1234.0, kRate, 0.25);
  {
    Fixture f(2);
    f.Feed(1, 0, a);
    f.Feed(2, 0, b);
    Jump(f.Input(1).Volume, 0.0);  // silence, if it were used
    f.Input(1).Mute.SetNormalized(1.0);
    f.Run();
    EXPECT_EQ(f.Out(0), b);
  }
  {
    Fixture f(3);
    f.Feed(1, 0, a);
    f.Feed(2, 0, b);
    f.Feed(3, 0, a);
    Jump(f.Input(2).DryWet, -2.0);
    Jump(f.Input(2).Depth, 1.0);
    f.Input(3).Mute.SetNormalized(1.0);
    f.Run();
    for (int32_t i = 0; i < kN; ++i) ASSERT_EQ(f.Out(0)[static_cast<size_t>(i)], a[static_cast<size_t>(i)] + b[static_cast<size_t>(i)]);
  }
}

// A stereo mixer at rest keeps its inputs' gains from block to block: each
// move of a volume or a panorama (jumped or ramped) and each mute must
// reach the very next block, and a block after a ramp rests at its end.
TEST(SignalBlender, KeptGainsFollowEveryMove) {
  Fixture f(3);
  const std::vector<float> a = Sine(kN, 300.0, kRate, 0.4), b = Sine(kN, 700.0, kRate, 0.3),
                           c = Sine(kN, 1100.0, kRate, 0.2);
  for (int32_t ch = 0; ch < 2; ++ch) {
    f.Feed(1, ch, a);
    f.Feed(2, ch, b);
    f.Feed(3, ch, c);
  }
  struct Step {
    const char* what;
    void (*act)(Fixture&);
    float gainA, gainB, gainC;  // the amplitude of each input in both channels
  };
  const Step steps[] = {
      {"at rest", [](Fixture&) {}, 1.0f, 1.0f, 1.0f},
      {"still at rest", [](Fixture&) {}, 1.0f, 1.0f, 1.0f},
      {"input 2 jumps to half", [](Fixture& m) { Jump(m.Input(2).Volume, std::sqrt(0.5)); }, 1.0f, 0.5f, 1.0f},
      {"and stays", [](Fixture&) {}, 1.0f, 0.5f, 1.0f},
      {"input 1 jumps to silence", [](Fixture& m) { Jump(m.Input(1).Volume, 0.0); }, 0.0f, 0.5f, 1.0f},
      {"input 1 back", [](Fixture& m) { Jump(m.Input(1).Volume, 1.0); }, 1.0f, 0.5f, 1.0f},
      {"input 2 muted", [](Fixture& m) { m.Input(2).Mute.SetNormalized(1.0); }, 1.0f, 0.0f, 1.0f},
      {"input 2 back", [](Fixture& m) { m.Input(2).Mute.SetNormalized(0.0); }, 1.0f, 0.5f, 1.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(f);
    f.Run();
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < kN; ++i) {
        const size_t s = static_cast<size_t>(i);
        ASSERT_NEAR(f.Out(ch)[s], step.gainA * a[s] + step.gainB * b[s] + step.gainC * c[s], 1e-6) << ch << " " << i;
      }
  }

  // A ramp of input 3 down to silence, then the rest at its end.
  moduletest::Move(f.Input(3).Volume, 0.0);
  f.Run();
  EXPECT_GT(std::fabs(f.Out(0)[1] - (a[1] + 0.5f * b[1])), 1e-4);
  f.Run();
  for (int32_t i = 0; i < kN; ++i) {
    const size_t s = static_cast<size_t>(i);
    ASSERT_NEAR(f.Out(0)[s], a[s] + 0.5f * b[s], 1e-6) << i;
  }

  // A panorama off the centre, then back: the left channel loses input 1
  // while it is off, and the pair is the plain sum again once it is back.
  Jump(f.Input(1).Panorama, 1.0);
  f.Run();
  EXPECT_LT(testsupport::Rms(f.Out(0).data(), kN), testsupport::Rms(f.Out(1).data(), kN));
  Jump(f.Input(1).Panorama, 0.0);
  f.Run();
  for (int32_t ch = 0; ch < 2; ++ch)
    for (int32_t i = 0; i < kN; ++i) {
      const size_t s = static_cast<size_t>(i);
      ASSERT_NEAR(f.Out(ch)[s], a[s] + 0.5f * b[s], 1e-6) << ch << " " << i;
    }
}

// At rest each output sample is the rounded sum of the inputs' rounded
// products with their gains, added in input order, whether the outputs are
// blocks of their own or the first input's, and with the second input
// muted too.
TEST(SignalBlender, TheRestingMixIsTheRoundedSumInInputOrder) {
  const std::vector<float> a = Sine(kN, 300.0, kRate, 0.4), b = Sine(kN, 700.0, kRate, 0.3),
                           c = Sine(kN, 1100.0, kRate, 0.2);
  for (const bool inPlace : {false, true})
    for (const bool secondMuted : {false, true}) {
      SCOPED_TRACE(std::string(inPlace ? "outputs over input 1" : "outputs of their own") +
                   (secondMuted ? ", input 2 muted" : ""));
      Fixture f(3);
      Jump(f.Input(2).Volume, std::sqrt(0.5));
      f.Input(2).Mute.SetNormalized(secondMuted ? 1.0 : 0.0);
      const float gainB = secondMuted ? 0.0f : 0.5f;
      for (int32_t block = 0; block < 2; ++block) {
        for (int32_t ch = 0; ch < 2; ++ch) {
          f.Feed(1, ch, a);
          f.Feed(2, ch, b);
          f.Feed(3, ch, c);
        }
        float* const* outputs = inPlace ? f.in->Pointers() : f.out->Pointers();
        f.module->ProcessBasicPlugin(f.in->Pointers(), outputs, kN);
        for (int32_t ch = 0; ch < 2; ++ch)
          for (int32_t i = 0; i < kN; ++i) {
            const size_t s = static_cast<size_t>(i);
            const float first = secondMuted ? a[s] : a[s] + b[s] * gainB;
            ASSERT_EQ(outputs[ch][i], first + c[s]) << "block " << block << " channel " << ch << " sample " << i;
          }
      }
    }
}

TEST(SignalBlender, PanoramaActsOnlyOnTwoChannels) {
  const std::vector<float> a = Sine(kN, 440.0, kRate, 0.5);
  for (const int32_t channels : {1, 2}) {
    Fixture f(1, channels);
    for (int32_t c = 0; c < channels; ++c) f.Feed(1, c, a);
    Jump(f.Input(1).Panorama, 1.0);
    f.Run();
    if (channels == 1)
      EXPECT_EQ(f.Out(0), a);
    else
      EXPECT_LT(testsupport::Rms(f.Out(0).data(), kN), 0.5 * testsupport::Rms(f.Out(1).data(), kN));
  }
}

TEST(SignalBlender, MergedInputMeetsTheSumOfTheEarlierOnes) {
  Fixture f(3);
  const std::vector<float> a = Sine(kN, 300.0, kRate, 0.4), b = Sine(kN, 700.0, kRate, 0.3);
  const std::vector<float> m = Sine(kN, 50.0, kRate, 0.9);
  for (int32_t c = 0; c < 2; ++c) {
    f.Feed(1, c, a);
    f.Feed(2, c, b);
    f.Feed(3, c, m);
  }
  f.SetMode(3, ZSignalMerger::kRingModulation);
  Jump(f.Input(3).Volume, std::sqrt(0.5));  // amplitude 0.5
  f.Run();
  for (int32_t i = 0; i < kN; ++i) {
    const size_t s = static_cast<size_t>(i);
    const float sum = a[s] + b[s];
    ASSERT_NEAR(f.Out(1)[s], sum + sum * 0.5f * m[s], 1e-6) << i;
  }
  EXPECT_EQ(f.module->Merger(2).CurrentMode(), ZSignalMerger::kRingModulation);
  EXPECT_EQ(f.module->Merger(1).CurrentMode(), ZSignalMerger::kMix);
}

TEST(SignalBlender, ModeChangesSetTheMergerUpAfresh) {
  Fixture f(2);
  for (int32_t c = 0; c < 2; ++c) {
    f.Feed(1, c, testsupport::Noise(kN, 4));
    f.Feed(2, c, Sine(kN, 30.0, kRate));
  }
  ZSignalMerger& merger = f.module->Merger(1);
  f.SetMode(2, ZSignalMerger::kFrequencyModulation);
  f.Run();
  EXPECT_EQ(merger.Ring(0).WriteIndex, kN);
  f.Run();  // the same mode: the ring runs on
  EXPECT_EQ(merger.Ring(0).WriteIndex, 2 * kN);
  f.SetMode(2, ZSignalMerger::kRingModulation);
  f.Run();
  f.SetMode(2, ZSignalMerger::kSync);
  f.Run();
  EXPECT_EQ(merger.CurrentMode(), ZSignalMerger::kSync);
  EXPECT_EQ(merger.Ring(0).WriteIndex, kN);
  f.SetMode(2, ZSignalMerger::kFrequencyModulation);
  f.Run();
  EXPECT_EQ(merger.Ring(0).WriteIndex, kN);
}

TEST(SignalBlender, DryWetRampsFromTheLastBlock) {
  Fixture f(2, 1);
  f.Feed(1, 0, std::vector<float>(kN, 1.0f));
  f.Feed(2, 0, std::vector<float>(kN, 1.0f));
  f.SetMode(2, ZSignalMerger::kRingModulation);
  Jump(f.Input(2).DryWet, 0.0);
  f.Run();
  EXPECT_EQ(f.Out(0)[kN - 1], 1.0f);
  moduletest::Move(f.Input(2).DryWet, 1.0);
  f.Run();
  // c + c m x w with w from 0 by 1/n: 1 + i / n.
  for (int32_t i = 0; i < kN; ++i) ASSERT_NEAR(f.Out(0)[static_cast<size_t>(i)], 1.0 + static_cast<double>(i) / kN, 1e-6);
  f.Run();
  EXPECT_EQ(f.Out(0)[0], 2.0f);
}

TEST(SignalBlender, VoiceInstanceSumsWithTheModulatedVolume) {
  Fixture f(2, 2, true);
  const std::vector<float> a = Sine(kN, 440.0, kRate, 0.25), b = Sine(kN, 100.0, kRate, 0.25);
  for (int32_t c = 0; c < 2; ++c) {
    f.Feed(1, c, a);
    f.Feed(2, c, b);
  }
  Jump(f.Input(2).ModulatedVolume, 2.0);
  // Its curve is linear: the middle of the range is 1.
  EXPECT_DOUBLE_EQ(f.Input(1).ModulatedVolume.GetNormalized(), 0.5);
  f.module->PrepareVoiceBlock(kN);
  EXPECT_EQ(f.module->ProcessVoice(nullptr, nullptr, f.in->Pointers(), f.out->Pointers(), kN, false),
            ZAudioPlugin::kVoiceProcessed);
  for (int32_t i = 0; i < kN; ++i) {
    const size_t s = static_cast<size_t>(i);
    ASSERT_NEAR(f.Out(0)[s], a[s] + 4.0f * b[s], 1e-6) << i;
  }
  // The block road applies the same volume.
  f.Run();
  for (int32_t i = 0; i < kN; ++i) {
    const size_t s = static_cast<size_t>(i);
    ASSERT_NEAR(f.Out(1)[s], a[s] + 4.0f * b[s], 1e-6) << i;
  }
}

}  // namespace

}  // namespace signal_blender_test
