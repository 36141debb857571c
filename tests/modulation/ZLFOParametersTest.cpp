/*
 * Checks what a modulator's parameters look like straight after their plug-in is constructed:
 * names, texts, default positions, option bits, host flags and help. The first test walks a table
 * of member pickers over two plug-ins, one with audio inputs and one without, and the other two
 * read a single default plug-in. No test here processes audio or sets a value, so the expectations
 * describe the state that construction and registration leave.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_parameters_test {

namespace {

// One row of the table. The parameter is reached through a function because the table exists
// before any modulator does, and the same row is applied to both plug-ins.
struct NameCase {
  const char16_t* name;
  ZParameterBase* (*pick)(ZLFO&);
  bool needsInputs;
};

// The member may be a nested path such as Follower.Delay, since it is pasted behind "l.". The
// return type must be spelled out: without it the lambda would return a pointer to the derived
// parameter class and would not convert to the type of pick.
#define LFO_PICK(member) [](ZLFO& l) -> ZParameterBase* { return &l.member; }

// Names repeat between the blocks ("LFO modulation" stands here three times), so a failure is
// reported by row index. The same name can also differ in needsInputs: the Follower's "Phase"
// needs inputs, the Envelope's does not.
const NameCase kNames[] = {
    {u"Enabled", LFO_PICK(Enabled), false},
    {u"Frequency", LFO_PICK(Frequency), false},
    {u"Side-chain", LFO_PICK(SideChain), false},
    {u"MIDI reset parameter", LFO_PICK(MIDIResetParameter), false},
    {u"Pitch modulation", LFO_PICK(PitchModulation), true},
    {u"Transient modulation", LFO_PICK(TransientModulation), true},
    {u"LFO modulation", LFO_PICK(Follower.LFOModulation), true},
    {u"Level min", LFO_PICK(Follower.LevelMin), true},
    {u"Delay", LFO_PICK(Follower.Delay), true},
    {u"Phase", LFO_PICK(Follower.PhaseShift), true},
    {u"Bandpass max", LFO_PICK(Follower.BandPassMax), true},
    {u"LFO modulation", LFO_PICK(Envelope.LFOModulation), false},
    {u"Trigger", LFO_PICK(Envelope.Trigger), false},
    {u"Phase", LFO_PICK(Envelope.PhaseShift), false},
    {u"Interval size", LFO_PICK(Envelope.IntervalSize), false},
    {u"Threshold on", LFO_PICK(Envelope.ThresholdOn), true},
    {u"Detector Attack", LFO_PICK(Envelope.Attack), true},
    {u"Bandpass Q", LFO_PICK(Envelope.BandPassQ), true},
    {u"LFO modulation", LFO_PICK(Randomizer.LFOModulation), false},
    {u"Speed", LFO_PICK(Randomizer.Speed), false},
    {u"Smoothness", LFO_PICK(Randomizer.Smoothness), false},
    {u"Interval size", LFO_PICK(Randomizer.IntervalSize), false},
    {u"Shift cents", LFO_PICK(Pitch.ShiftCents), true},
    {u"FFT size", LFO_PICK(Pitch.FFTSize), true},
    {u"Detection accuracy", LFO_PICK(Pitch.Accuracy), true},
};

// One table for a plug-in with an input and one without: what analyses
// audio stays undefined (no name) without inputs, the rest is defined.
TEST(ZLFOParametersTest, DefinitionsWithAndWithoutInputs) {
  for (bool inputs : {true, false}) {
    ZModulatorTestPlugin plugin({.inputs = inputs});
    ZLFO& lfo = plugin.Modulator(0);
    for (const NameCase& c : kNames) {
      // Without inputs "Delay" gives false || !true, so its name must be empty, while "Speed"
      // gives false || !false and keeps its name. An undefined parameter is still a member object,
      // so picking it and asking its name is valid.
      const bool defined = inputs || !c.needsInputs;
      EXPECT_EQ(c.pick(lfo)->GetName(false).ToU16(), defined ? c.name : u"")
          << "inputs " << inputs << ", row " << (&c - kNames);
      if (defined) {
        EXPECT_FALSE(c.pick(lfo)->IsStored()) << "row " << (&c - kNames);
      }
    }
    // Only the trigger source depends on the inputs; the ADSR defaults below must be the same in
    // both passes.
    EXPECT_EQ(lfo.Envelope.TriggerSource, inputs ? 1 : 0);
    EXPECT_EQ(lfo.Envelope.ADSR.StoredSettings.Attack, 0.02);
    EXPECT_EQ(lfo.Envelope.ADSR.StoredSettings.Release, 0.2);
    EXPECT_EQ(lfo.Envelope.ADSR.StoredSettings.Sustain, 1.0);
    EXPECT_FALSE(lfo.Envelope.ADSR.ImmediateRelease);
  }
}

TEST(ZLFOParametersTest, TextsAtTheirPositions) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  struct Case {
    ZParameterBase* p;
    double n;
    const char16_t* text;
  };
  // "Off" sits at opposite ends for the two band edges: position 0 for the lower, 1 for the upper.
  // The two "Shift cents" rows fit a linear span of 200 centred on 0: (0.5625 - 0.5) * 200 = 12.5.
  const Case cases[] = {
      {&lfo.Follower.BandPassMin, 0.0, u"Off"},
      {&lfo.Follower.BandPassMin, 1.0, u"20.0 kHz"},
      {&lfo.Follower.BandPassMax, 1.0, u"Off"},
      {&lfo.Follower.BandPassMax, 0.0, u"20.00 Hz"},
      {&lfo.Envelope.BandPassMin, 0.0, u"Off"},
      {&lfo.Pitch.ShiftCents, 0.5, u"0"},
      {&lfo.Pitch.ShiftCents, 0.5625, u"+12.5"},
      {&lfo.Pitch.FFTSize, 0.0, u"256"},
      {&lfo.Pitch.FFTSize, 1.0, u"16384"},
      {&lfo.Follower.IntervalSize, 1.0, u"720\u00b0 (200.0%)"},
      {&lfo.Randomizer.Speed, 0.0, u"-1000.0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p->GetNormalizedText(c.n).ToU16(), c.text) << "row " << (&c - cases);
  // "Off" only at the lowest position: a step above shows a frequency.
  EXPECT_NE(lfo.Follower.BandPassMin.GetNormalizedText(1e-6).ToU16(), u"Off");
  // The upper edge mirrors this, so its probe lies just below 1.
  EXPECT_NE(lfo.Follower.BandPassMax.GetNormalizedText(1.0 - 1e-6).ToU16(), u"Off");
  EXPECT_EQ(lfo.Follower.BandPassMin.GetValueText().ToU16(), u"Off");
  EXPECT_EQ(lfo.Pitch.FFTSize.GetValueText().ToU16(), u"4096");
  EXPECT_TRUE(lfo.Pitch.FFTSize.IsMenu());
  // The powers of two from 256 to 16384 make seven entries.
  EXPECT_EQ(lfo.Pitch.FFTSize.GetValueCount(), 7);
  EXPECT_TRUE(lfo.Pitch.FFTSize.HasHostFlag(ZParameterBase::kHostStepped));
  for (ZPhaseParameter* p : {&lfo.Follower.PhaseShift, &lfo.Envelope.PhaseShift, &lfo.Randomizer.PhaseShift}) {
    EXPECT_EQ(p->GetValueText().ToU16(), u"270\u00b0 (75.0%)");
    // signbit also accepts a negative zero, which a comparison with 0 would miss.
    EXPECT_TRUE(std::signbit(p->Value().ReferencePosition()));
    EXPECT_EQ(p->Options() & 0x01, 0x01);
  }
  EXPECT_NEAR(lfo.Frequency.GetNormalized(), 0.3161, 1e-4);
  // The closed form behind the rounded figure above: 0.999 / 99.999 is about 0.00999, and its
  // fourth root about 0.3161. It fits a default of 1 in a range from 0.001 to 100.
  EXPECT_NEAR(lfo.Frequency.GetNormalized(), std::pow(0.999 / 99.999, 0.25), 1e-12);
  EXPECT_NEAR(lfo.Follower.Threshold.Value().Value(), 0.025, 1e-15);
  // The value is held as a base-10 logarithm, here that of 50.
  EXPECT_NEAR(lfo.Pitch.MinFrequencyRec.Value().Value(), std::log10(50.0), 1e-12);
}

TEST(ZLFOParametersTest, FlagsShortNamesOriginsAndHelp) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  EXPECT_FALSE(lfo.MIDIResetParameter.HasHostFlag(ZParameterBase::kHostVisible));
  // Defined host-visible, then hidden with every modulator row by the
  // plug-in's registration.
  EXPECT_FALSE(lfo.Enabled.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_TRUE(lfo.Follower.Delay.HasHostFlag(ZParameterBase::kHostStepped));
  EXPECT_FALSE(lfo.Follower.Attack.HasHostFlag(ZParameterBase::kHostStepped));
  // Delay and Attack are checked as opposites, so a bit given to both or to neither fails.
  EXPECT_EQ(lfo.Follower.Delay.Options() & 0x01, 0x01);
  EXPECT_EQ(lfo.Follower.Attack.Options() & 0x01, 0x00);
  EXPECT_EQ(lfo.Envelope.LFOModulation.Options() & 0x01, 0x01);
  EXPECT_EQ(lfo.Follower.LFOModulation.Options() & 0x01, 0x00);
  // Passing true asks for the short name; the long one of this parameter is "Bandpass max".
  EXPECT_EQ(lfo.Follower.BandPassMax.GetName(true).ToU16(), u"Max");
  EXPECT_EQ(lfo.Envelope.Release.GetName(true).ToU16(), u"Release");
  EXPECT_EQ(lfo.Pitch.MaxFrequencyRec.GetName(true).ToU16(), u"Max recognized");
  EXPECT_EQ(lfo.Follower.LevelMax.Value().ReferencePosition(), 1.0);
  // Reference positions are normalized, so 0.5 is the middle of the travel.
  EXPECT_EQ(lfo.Randomizer.Speed.Value().ReferencePosition(), 0.5);
  EXPECT_EQ(lfo.Pitch.ShiftOctaves.Value().ReferencePosition(), 0.5);
  EXPECT_EQ(ZString(lfo.Frequency.HelpText()).ToU16(), u"<name>Frequency</name> defines the modulation speed.");
  EXPECT_EQ(ZString(lfo.Enabled.HelpText()).ToU16(), u"");
  // The named detector texts are empty in this product.
  EXPECT_EQ(ZString(lfo.Follower.Attack.HelpText()).ToU16(), u"");
  // Compared with each other, so the wording can change as long as both blocks show the same text.
  EXPECT_EQ(ZString(lfo.Envelope.BandPassQ.HelpText()), ZString(lfo.Follower.BandPassQ.HelpText()));
  EXPECT_EQ(ZString(lfo.Randomizer.PhaseShift.HelpText()), ZString(lfo.Follower.PhaseShift.HelpText()));
}

}  // namespace

}  // namespace lfo_parameters_test
