// A modulator's stored form heard on the audio: for each of the five modes,
// a real plug-in whose modulator drives its Mix (the gain of the left
// channel) and whose second modulator, tempo-synced with a triangle in a
// phase group, drives its Depth (the gain of the right channel) is set away
// from the defaults, saved as a state chunk and loaded into a fresh
// instance, and as a preset into another. Set up alike and fed the same
// second of audio, MIDI notes and transport, every instance renders the
// same samples bit for bit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "dsp/ZDynamicsSettings.h"
#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "params/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZSignal.h"

namespace ZLFOStoreSoundTest {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int64_t kSamples = 48000;

// Input: a 110 Hz sawtooth, then 330 Hz (for the pitch mode), under noise
// bursts every 0.25 s (for the follower and the audio gate).
std::vector<float> Input() {
  std::vector<float> x = testsupport::NoiseBursts(kSamples, kRate, 0.25, 0.05, 0.5);
  const std::vector<float> low = testsupport::Sawtooth(kSamples / 2, 110.0, kRate, 0.3);
  const std::vector<float> high = testsupport::Sawtooth(kSamples / 2, 330.0, kRate, 0.3);
  for (int64_t i = 0; i < kSamples / 2; ++i) {
    x[static_cast<size_t>(i)] += low[static_cast<size_t>(i)];
    x[static_cast<size_t>(i + kSamples / 2)] += high[static_cast<size_t>(i)];
  }
  return x;
}

// Left = input x Mix, right = input x Depth, per sub-block.
class SoundPlugin : public ZModulatorTestPlugin {
 public:
  SoundPlugin() : ZModulatorTestPlugin({.count = 2}) { HostSampleRate = kRate; }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override {
    const auto left = static_cast<float>(mix.Processing());
    const auto right = static_cast<float>(depth.Processing());
    for (int32_t i = 0; i < samples; ++i) {
      outputs[0][i] = inputs[0][i] * left;
      outputs[1][i] = inputs[1][i] * right;
    }
  }

  // A second at 120 bpm from beat 0, a note on at every half second and
  // off a quarter later; both channels, interleaved by block.
  std::vector<float> Render(const std::vector<float>& input) {
    HostSampleRate = kRate;
    Setup();
    std::vector<float> rendered;
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    ZTransportInfo transport;
    transport.Reset();
    transport.Tempo = 120.0;
    transport.TransportFlags = ZTransportInfo::kPlaying;
    for (int64_t at = 0; at < kSamples; at += kBlock) {
      // The second does not end on a block: the last block is padded with silence.
      for (int32_t i = 0; i < kBlock; ++i)
        inL[static_cast<size_t>(i)] = inR[static_cast<size_t>(i)] =
            at + i < kSamples ? input[static_cast<size_t>(at + i)] : 0.0f;
      for (int64_t t = 0; t < kSamples; t += 12000) {
        if (t < at || t >= at + kBlock) continue;
        const bool on = t % 24000 == 0;
        const uint8_t bytes[4] = {static_cast<uint8_t>(on ? 0x90 : 0x80), 64, static_cast<uint8_t>(on ? 100 : 0), 0};
        ScheduleMIDIEvent(static_cast<int32_t>(t - at), bytes);
      }
      transport.PPQPosition = static_cast<double>(at) / kRate * 2.0;
      transport.SamplePosition = at;
      float* ins[2] = {inL.data(), inR.data()};
      float* outs[2] = {outL.data(), outR.data()};
      ZTransportInfo copy = transport;
      ProcessHostBlock(ins, outs, kBlock, &copy);
      rendered.insert(rendered.end(), outL.begin(), outL.end());
      rendered.insert(rendered.end(), outR.begin(), outR.end());
    }
    return rendered;
  }
};

// A parameter's value and processing value at the plain value v, as an
// edit leaves them.
template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

void LinkTo(SoundPlugin& plugin, ZLFO& lfo, ZParameterBase& target, const char* name) {
  ZParameterLink& link = plugin.Link(lfo, target);
  link.ParameterEnabled = true;
  link.ParameterName = ZString(name);
}

// Modulator 0 in `mode`, every page of it away from its defaults;
// modulator 1 a tempo-synced triangle in phase group 2.
void Configure(SoundPlugin& plugin, int32_t mode) {
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Enabled.SetNormalized(1.0);
  LinkTo(plugin, lfo, plugin.mix, "Mix");
  lfo.Mode = mode;
  SetPlain(lfo.Frequency, 3.7);
  SetPlain(lfo.Follower.Attack, 0.02);
  SetPlain(lfo.Follower.LFOModulation, 0.5);
  SetPlain(lfo.Follower.BandPassMin, 200.0);
  lfo.Follower.FollowerMode = 1;
  lfo.Envelope.ActionOn = 2;
  SetPlain(lfo.Envelope.ThresholdOn, -30.0);
  lfo.Envelope.ADSR.StoredSettings.Sustain = 0.3;
  lfo.Envelope.ADSR.StoredSettings.Release = 0.12;
  lfo.Envelope.ADSR.CustomShape = mode == kLFOEnvelope;
  // As an edit of the envelope's parameters commits it.
  lfo.Envelope.ADSR.EffectiveSettings = lfo.Envelope.ADSR.StoredSettings;
  lfo.Envelope.ADSR.MarkChanged();
  lfo.Randomizer.Mode = 1;
  SetPlain(lfo.Randomizer.Speed, 3.0);
  SetPlain(lfo.Randomizer.Smoothness, 0.4);
  SetPlain(lfo.Pitch.Threshold, 0.4);
  lfo.Pitch.ShiftSemitones.Value().StoreRawValue(5);
  lfo.Pitch.ShiftSemitones.CommitValue();
  if (mode == kLFOFollower || mode == kLFOEnvelope) {
    ZDataNode scratch;
    lfo.Store({ZStoreContext::kSaving, &scratch});  // makes the detector
    lfo.Equalizer->detectorSettings.AttackMode = ZDynamicsSettings::kCustomLogarithmic;
    lfo.Equalizer->detectorSettings.PeakHold = 0.05;
    lfo.Equalizer->maximumFrequency = 8000.0;
  }

  ZLFO& synced = plugin.Modulator(1);
  synced.Enabled.SetNormalized(1.0);
  LinkTo(plugin, synced, plugin.depth, "Depth");
  synced.Sync.SyncSwitch.SetNormalized(1.0);
  synced.Sync.Length.Value().StoreRaw(ZTempoSync::kQuarterNoteIndex + 1);
  synced.Sync.Length.CommitValue();
  synced.PhaseSyncGroup = 2;
  synced.Signal.Settings.Shape = ZSignalGenerator::TriangleShapeIndex();
  synced.Signal.SaveAsHostState();
  synced.Signal.RenderTable();
}

ZBuffer Chunk(SoundPlugin& plugin) {
  ZBlockStream out;
  EXPECT_TRUE(plugin.SaveChunk(out));
  ZBuffer bytes;
  bytes.Resize(out.GetSize());
  if (out.GetSize() > 0) std::memcpy(bytes.Data(), out.Data(), static_cast<size_t>(out.GetSize()));
  return bytes;
}

// One channel of a rendering (blocks of left, then right).
std::vector<float> Channel(const std::vector<float>& rendered, int32_t channel) {
  std::vector<float> out;
  for (size_t at = static_cast<size_t>(channel) * kBlock; at < rendered.size(); at += 2 * kBlock)
    out.insert(out.end(), rendered.begin() + static_cast<std::ptrdiff_t>(at),
               rendered.begin() + static_cast<std::ptrdiff_t>(at + kBlock));
  return out;
}

// The first sample where two renderings differ, -1 when none does.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i);
  return -1;
}

TEST(ZLFOStoreSound, EachModeSoundsTheSameAfterAStateChunkAndAPresetLoad) {
  const std::vector<float> input = Input();
  const int32_t modes[] = {kLFOShape, kLFOFollower, kLFOEnvelope, kLFORandomizer, kLFOPitch};
  for (const int32_t mode : modes) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    auto source = std::make_unique<SoundPlugin>();
    Configure(*source, mode);
    const ZBuffer chunk = Chunk(*source);
    const std::vector<float> reference = source->Render(input);
    // The modulators move both gains: each channel's rendering is not what
    // a plug-in at its defaults gives.
    const std::vector<float> plain = SoundPlugin().Render(input);
    for (int32_t channel = 0; channel < 2; ++channel)
      EXPECT_NE(FirstDifference(Channel(plain, channel), Channel(reference, channel)), -1) << channel;

    auto loaded = std::make_unique<SoundPlugin>();
    ASSERT_TRUE(loaded->LoadChunk(chunk));
    EXPECT_EQ(loaded->Modulator(0).Mode, mode);
    EXPECT_EQ(FirstDifference(loaded->Render(input), reference), -1) << "state chunk";

    // The same document as a preset (the preset mark on its root).
    auto preset = std::make_unique<SoundPlugin>();
    ZDataNode document;
    {
      auto saved = std::make_unique<SoundPlugin>();
      Configure(*saved, mode);
      saved->Store({ZStoreContext::kSaving, &document});
    }
    document.SetFlags(static_cast<uint8_t>(document.Flags() | 1));
    ASSERT_TRUE(document.IsPresetDocument());
    preset->Store({0, &document});
    EXPECT_EQ(FirstDifference(preset->Render(input), reference), -1) << "preset";
  }
}

}  // namespace ZLFOStoreSoundTest
