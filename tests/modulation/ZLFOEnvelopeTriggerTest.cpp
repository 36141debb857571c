// A modulator's envelope triggering on a real plug-in object: MIDI notes
// decoded by the plug-in's MIDI processor and forwarded to the modulator,
// the note rules of the actions, channel and range, the audio gate on real
// levels, the Trigger switch, the phase restart and the randomizer's note
// value. The envelope runs in 32-sample sub-blocks as the block loop cuts
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "plugin/ZMIDINote.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZLFOEnvelopeTriggerTest {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

template <class P>
void Put(P& p, double v) {
  p.Value().SetValue(v);
  p.CommitValue();
}

// An envelope modulator as the set-up leaves it, with the generator's
// times given and an immediate level detector for the gate.
struct Envelope {
  explicit Envelope(double attack = 0.02, double decay = 0.05, double sustain = 0.5, double release = 0.05) {
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = kLFOEnvelope;
    lfo.Envelope.TriggerSource = 0;
    ZADSR& g = lfo.Envelope.ADSR;
    g.SampleRate = kRate;
    g.StoredSettings.Attack = attack;
    g.StoredSettings.Decay = decay;
    g.StoredSettings.Sustain = sustain;
    g.StoredSettings.Release = release;
    g.CommitStagedSettings();
    EXPECT_TRUE(g.Rebuild());
    g.ReserveVoice(lfo.Envelope.Voice);
    lfo.Envelope.Voice.Reset();
    lfo.Equalizer = std::make_unique<ZEqualizer>(ZEqualizerOwner{&plugin, 2, kRate, nullptr});
    ZEqualizer& eq = *lfo.Equalizer;
    eq.ReserveLevelBuffers(2, kBlock);
    eq.detectorSettings.sampleRate = kRate;
    eq.detectorSettings.Attack = 0.0;
    eq.detectorSettings.Release = 0.0;
    eq.detectorSettings.RMSLength = 0.0;
    auto& detector = static_cast<ZDynamicsDetector&>(eq.engine);
    detector.Configure(eq.detectorSettings);
    detector.ConfigureState(eq.detectorState);
  }

  // A note through the plug-in's MIDI decoding (channel 0-based).
  void Note(bool on, int note, int channel = 0, int offset = 0) {
    const uint8_t message[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) | channel), static_cast<uint8_t>(note),
                                static_cast<uint8_t>(on ? 100 : 0), 0};
    plugin.ProcessMIDIEvent(offset, message);
  }
  // Sub-blocks without audio; returns the last value, keeps the extremes.
  double Run(double seconds) {
    lo = 1.0;
    hi = 0.0;
    const auto blocks = static_cast<int>(seconds * kRate / kBlock + 0.5);
    for (int i = 0; i < blocks; ++i) {
      const double v = lfo.RunEnvelope(nullptr, kBlock, 0, false, 120.0);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return lfo.EnvelopeValue;
  }
  // One sub-block of a constant level on both channels.
  void Audio(float first, float second) {
    std::vector<float> x(kBlock, first);
    std::fill(x.begin() + kBlock / 2, x.end(), second);
    const float* ch[2] = {x.data(), x.data()};
    lfo.RunEnvelope(ch, kBlock, 2, true, 120.0);
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  double lo = 0.0, hi = 0.0;
};

// Starts show as a rise from the sustain (0.5) within 30 ms, releases as a
// fall, and an idle voice stays at 0.
enum Seen { kIdle, kStarted, kUnchanged, kReleased };

Seen Observe(Envelope& e, double before) {
  const double after = e.Run(0.03);
  if (before == 0.0 && e.hi == 0.0) return kIdle;
  if (e.hi > before + 0.05) return kStarted;
  if (after < before - 0.05) return kReleased;
  return kUnchanged;
}

TEST(ZLFOEnvelopeTriggerTest, MIDINoteRules) {
  struct Step {
    bool on;
    int note;
    int channel;
    Seen seen;
  };
  struct Case {
    const char* name;
    int32_t actionOn, actionOff, channel, noteMin, noteMax;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"defaults start once, the last note releases", 0, 4, 0, 0, 127,
       {{true, 60, 0, kStarted}, {true, 64, 0, kUnchanged}, {true, 67, 0, kUnchanged},
        {false, 64, 0, kUnchanged}, {false, 67, 0, kUnchanged}, {false, 60, 0, kReleased}}},
      {"notes on several channels count together", 0, 4, 0, 0, 127,
       {{true, 60, 0, kStarted}, {true, 62, 3, kUnchanged}, {false, 60, 0, kUnchanged}, {false, 62, 3, kReleased}}},
      {"legato starts on the second note", 3, 4, 0, 0, 127,
       {{true, 60, 0, kIdle}, {true, 64, 0, kStarted}}},
      {"Start restarts on every note", 1, 5, 0, 0, 127,
       {{true, 60, 0, kStarted}, {true, 64, 0, kStarted}, {false, 64, 0, kReleased}}},
      {"channel 2 counts only channel 1, a note held elsewhere or not", 0, 4, 2, 0, 127,
       {{true, 60, 0, kIdle}, {true, 60, 1, kStarted}}},
      {"range 60..72 ignores 59 and 73, held or not", 0, 4, 0, 60, 72,
       {{true, 59, 0, kIdle}, {true, 73, 0, kIdle}, {true, 72, 0, kStarted}}},
      {"Ignore does nothing", 6, 6, 0, 0, 127, {{true, 60, 0, kIdle}, {false, 60, 0, kIdle}}},
  };
  for (const Case& c : cases) {
    Envelope e;
    e.lfo.Envelope.ActionOn = c.actionOn;
    e.lfo.Envelope.ActionOff = c.actionOff;
    e.lfo.Envelope.MIDIChannel = c.channel;
    e.lfo.Envelope.MIDINoteMin = c.noteMin;
    e.lfo.Envelope.MIDINoteMax = c.noteMax;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const double before = e.Run(0.3);  // settled in the sustain (or at 0)
      e.Note(s.on, s.note, s.channel);
      EXPECT_EQ(Observe(e, before), s.seen) << c.name << ", step " << i;
    }
  }
}

TEST(ZLFOEnvelopeTriggerTest, ForcedStartRestartsFromZero) {
  for (int32_t action : {ZLFO::kStartForced, ZLFO::kStart}) {
    Envelope e(0.02, 0.05, 1.0, 0.2);
    e.lfo.Envelope.ActionOn = action;
    e.Note(true, 60);
    EXPECT_NEAR(e.Run(0.3), 1.0, 1e-9);
    e.Note(true, 64);
    e.Run(1.0 / 1500.0);  // one sub-block
    if (action == ZLFO::kStartForced) {
      EXPECT_LT(e.lo, 0.05);
    } else {
      EXPECT_GT(e.lo, 0.95);
    }
  }
}

// Note-on at offset 100 of a 512-sample host block, note-off 24000 samples
// later: the attack of 20 ms ends at 100 + 960, the release of 0.2 s
// 9600 samples after the note-off.
TEST(ZLFOEnvelopeTriggerTest, NoteOffsetsPlaceTheEnvelope) {
  Envelope e(0.02, 0.05, 1.0, 0.2);
  std::vector<double> value;  // one per sub-block end
  for (int64_t at = 0; at < 48000; at += kBlock) {
    if (at == 96) e.Note(true, 60, 0, 4);
    if (at == 24096) e.Note(false, 60, 0, 4);
    value.push_back(e.lfo.RunEnvelope(nullptr, kBlock, 0, false, 120.0));
  }
  // A sub-block's value is the level at its start.
  auto startOf = [](size_t block) { return static_cast<double>(block * kBlock); };
  for (size_t b = 0; b < 4; ++b) EXPECT_EQ(value[b], 0.0) << b;  // from before sample 100
  size_t top = 0;
  while (top < value.size() && value[top] < 0.999) ++top;
  EXPECT_NEAR(startOf(top), 100.0 + 960.0, 32.0);
  size_t end = 24096 / kBlock;
  while (end < value.size() && value[end] > 1e-6) ++end;
  EXPECT_NEAR(startOf(end), 24100.0 + 9600.0, 32.0);
}

TEST(ZLFOEnvelopeTriggerTest, AudioGateThresholds) {
  struct Step {
    float first, second;
    int32_t gate;
  };
  struct Case {
    double onDb, offDb;
    std::vector<Step> steps;
  };
  // Levels of 0.5 and 0.25 pass the immediate detector exactly, so the
  // first case shows the strict comparisons; the second the -40/-60 dB
  // gate just around its levels.
  const float on = static_cast<float>(std::pow(10.0, -40.0 / 20.0));
  const float off = static_cast<float>(std::pow(10.0, -60.0 / 20.0));
  const Case cases[] = {
      {20.0 * std::log10(0.5), 20.0 * std::log10(0.25),
       {{0.5f, 0.5f, 0},          // exactly the on level does not open
        {0.5000001f, 0.5f, 1},    // just above opens
        {0.25f, 0.25f, 1},        // exactly the off level does not close
        {0.2499999f, 0.25f, 0}}}, // just below closes
      {-40.0, -60.0,
       {{on * 0.999f, on * 0.999f, 0}, {on * 1.001f, 0.5f, 1}, {off * 1.001f, off * 1.001f, 1},
        {off * 0.999f, off, 0},
        {0.02f, 0.0001f, 1},      // on, then off in one block: opens only
        {0.0001f, 0.0001f, 0}}},  // the next block closes
  };
  for (const Case& c : cases) {
    Envelope e;
    e.lfo.Envelope.TriggerSource = 1;
    Put(e.lfo.Envelope.ThresholdOn, c.onDb);
    Put(e.lfo.Envelope.ThresholdOff, c.offDb);
    for (const Step& s : c.steps) {
      e.Audio(s.first, s.second);
      EXPECT_EQ(e.lfo.Envelope.GateState, s.gate) << c.onDb << " " << s.first;
    }
  }
  // Notes do not start the envelope from the "Audio" source, yet restart the phase.
  Envelope n;
  n.lfo.Envelope.TriggerSource = 1;
  n.lfo.ZMIDITrigger::Enabled = 1;
  n.lfo.ZMIDITrigger::Phase = 0.25;
  n.lfo.LFOPhase = 3.7;
  n.Note(true, 60);
  EXPECT_EQ(n.lfo.LFOPhase, 0.25);
  EXPECT_EQ(Observe(n, 0.0), kIdle);
}

TEST(ZLFOEnvelopeTriggerTest, TriggerSwitchAndGateActions) {
  Envelope e;
  e.lfo.Envelope.Trigger.SetNormalized(1.0);
  EXPECT_EQ(Observe(e, 0.0), kStarted);
  EXPECT_EQ(Observe(e, e.Run(0.3)), kUnchanged);  // held on: started once
  const double before = e.Run(0.01);
  e.lfo.Envelope.Trigger.SetNormalized(0.0);
  EXPECT_EQ(Observe(e, before), kReleased);  // ActionOff, "Stop single"

  // The gate's actions through the same table: "Start forced" on, "Ignore" off.
  Envelope g(0.02, 0.05, 1.0, 0.05);
  g.lfo.Envelope.TriggerSource = 1;
  g.lfo.Envelope.ActionOn = ZLFO::kStartForced;
  g.lfo.Envelope.ActionOff = ZLFO::kIgnore;
  Put(g.lfo.Envelope.ThresholdOn, -40.0);
  Put(g.lfo.Envelope.ThresholdOff, -60.0);
  g.Audio(0.5f, 0.5f);
  g.Run(0.2);
  EXPECT_NEAR(g.lfo.EnvelopeValue, 1.0, 1e-9);
  g.Audio(0.0f, 0.0f);
  EXPECT_EQ(g.lfo.Envelope.GateState, 0);
  EXPECT_NEAR(g.Run(0.2), 1.0, 1e-9);  // ignored: still in the sustain
}

TEST(ZLFOEnvelopeTriggerTest, RandomizerDrawsAtNoteOnOnly) {
  Envelope e;
  e.lfo.Mode = kLFORandomizer;
  e.lfo.Randomizer.Mode = 2;
  e.lfo.Randomizer.NoteValue = -1.0;
  e.Note(true, 60);
  const double first = e.lfo.Randomizer.NoteValue;
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  e.Note(false, 60);
  EXPECT_EQ(e.lfo.Randomizer.NoteValue, first);
  e.Note(true, 61);
  EXPECT_NE(e.lfo.Randomizer.NoteValue, first);
  e.lfo.Randomizer.Mode = 0;
  const double kept = e.lfo.Randomizer.NoteValue;
  e.Note(true, 62);
  EXPECT_EQ(e.lfo.Randomizer.NoteValue, kept);
  // A switched-off modulator ignores notes altogether.
  e.lfo.Randomizer.Mode = 2;
  e.lfo.Enabled.SetNormalized(0.0);
  e.Note(true, 63);
  EXPECT_EQ(e.lfo.Randomizer.NoteValue, kept);
}

TEST(ZLFOEnvelopeTriggerTest, BlocksAndNotesAllocateNothing) {
  Envelope e;
  e.lfo.Envelope.ActionOn = ZLFO::kStartForced;
  e.Run(0.01);
  ZAllocationScope scope;
  for (int i = 0; i < 200; ++i) {
    e.Note(i % 2 == 0, 60 + i % 5);
    e.Run(0.002);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZLFOEnvelopeTriggerTest
