#include <gtest/gtest.h>

#include <cmath>

#include "modulation/ZADSR.h"
#include "modulation/ZADSRParameters.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_envelope_parameters_test {

namespace {

struct EdgeCounter : ZEventReceiver {
  void OnEdited(ZParameterEventPayload*) { ++edited; }
  void OnRelayed(ZADSRPayload* payload) {
    ++relayed;
    generator = payload->Generator;
  }
  int32_t edited = 0;
  int32_t relayed = 0;
  ZADSR* generator = nullptr;
};

// The fourteen rows after the definition: names, ID keys, ranges, values
// from the generator's stored settings (the modulator's own defaults for
// attack, release and sustain), host-visible.
TEST(ZLFOEnvelopeParametersTest, RowsAfterTheDefinition) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZADSRParameters& set = lfo.Envelope.ADSRParameters;
  ZADSR& adsr = lfo.Envelope.ADSR;
  EXPECT_EQ(adsr.Parameters, &set);
  EXPECT_EQ(set.Generator(), &adsr);
  EXPECT_EQ(set.Options() & 0x03, ZADSRParameterGroup::kOptional);
  struct Row {
    const char16_t* name;
    const char* id;
    double min, max, value;
    const char16_t* text;
  };
  const Row rows[ZADSRParameters::kRowCount] = {
      {u"Delay", "Delay", 0.0, 10.0, 0.0, nullptr},
      {u"Attack", "Attack", 0.0, 10.0, 0.02, u"20 ms"},
      {u"Hold", "Hold", 0.0, 10.0, 0.0, nullptr},
      {u"Decay", "Decay", 0.0, 10.0, 0.01, u"10 ms"},
      {u"Release", "Release", 0.0, 10.0, 0.2, u"200 ms"},
      {u"Tremolo fade-in", "TremoloFadeIn", 0.0, 10.0, 0.0, nullptr},
      {u"Sustain", "Sustain", 0.0, 1.0, 1.0, u"0.00 dB"},
      {u"Smoothing", "Smoothing", 0.0, 1.0, 0.0, nullptr},
      {u"Hold level", "HoldLevel", 0.0, 1.0, 1.0, u"0.00 dB"},
      {u"Tremolo", "Tremolo", 0.0, 1.0, 0.0, nullptr},
      {u"Attack shape", "AttackShape", -1.0, 1.0, 0.0, nullptr},
      {u"Decay shape", "DecayShape", -1.0, 1.0, 0.0, nullptr},
      {u"Release shape", "ReleaseShape", -1.0, 1.0, 0.0, nullptr},
      {u"Tremolo rate", "TremoloRate", -2.0, 2.0, std::log10(6.0), u"6.000 Hz"},
  };
  for (int32_t k = 0; k < ZADSRParameters::kRowCount; ++k) {
    const Row& r = rows[k];
    ZPercentParameter& p = *set.Row(k);
    EXPECT_EQ(p.GetName(false).ToU16(), r.name) << k;
    EXPECT_EQ(ZString(p.Id()), ZString(r.id)) << k;
    EXPECT_EQ(p.Value().Min(), r.min) << k;
    EXPECT_EQ(p.Value().Max(), r.max) << k;
    EXPECT_NEAR(p.Value().Value(), r.value, 1e-12) << k;
    EXPECT_NEAR(p.Value().Default(), k == 6 || k == 8 ? 1.0 : r.value, 1e-12) << k;
    // Defined host-visible; the plug-in's registration hides every
    // modulator row.
    EXPECT_FALSE(p.HasHostFlag(ZParameterBase::kHostVisible)) << k;
    EXPECT_EQ(ZString(p.HelpText()).ToU16(), u"") << k;
    if (r.text != nullptr) {
      EXPECT_EQ(p.GetValueText().ToU16(), r.text) << k;
    }
  }
  EXPECT_EQ(set.Row(14), nullptr);
  EXPECT_EQ(set.FurtherAmount(0).GetName(false).ToU16(), u"");  // the block of seven stays undefined
}

// A row's value is the stored setting; its processing value the effective
// one, and a processing move asks for a rebuild.
TEST(ZLFOEnvelopeParametersTest, AttackEditsTheStoredAndItsProcessingTheEffectiveSetting) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZADSR& adsr = lfo.Envelope.ADSR;
  ZPercentParameter& attack = *lfo.Envelope.ADSRParameters.Row(1);
  adsr.RebuildPending.store(false);
  const double before = adsr.EffectiveSettings.Attack;
  attack.SetNormalized(0.5);
  const double edited = attack.Value().Value();
  EXPECT_EQ(adsr.StoredSettings.Attack, edited);
  EXPECT_NE(edited, 0.02);
  EXPECT_EQ(adsr.EffectiveSettings.Attack, before);
  EXPECT_FALSE(adsr.RebuildPending.load());
  attack.SetProcessingNormalized(0.5);
  EXPECT_NEAR(adsr.EffectiveSettings.Attack, edited, 1e-12);
  EXPECT_TRUE(adsr.RebuildPending.load());
  // The sustain row, held in amplitude, writes its field the same way.
  lfo.Envelope.ADSRParameters.Row(6)->SetNormalized(0.5);
  EXPECT_NEAR(adsr.StoredSettings.Sustain, lfo.Envelope.ADSRParameters.Row(6)->Value().Value(), 1e-15);
}

// The generator changed a setting by itself: firing its change event k
// makes row k re-publish once; row k's change notice reaches the
// generator's relay event.
TEST(ZLFOEnvelopeParametersTest, GeneratorChangesRepublishAndRowChangesRelay) {
  for (int32_t k : {1, 6, 13}) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    ZADSR& adsr = lfo.Envelope.ADSR;
    ZPercentParameter& row = *lfo.Envelope.ADSRParameters.Row(k);
    EdgeCounter counter;
    row.OnEdited.AddListener(&counter, &EdgeCounter::OnEdited);
    adsr.ChangeEvent(ZADSRParameters::kRelayEvent).AddListener(&counter, &EdgeCounter::OnRelayed);
    adsr.StoredSettings.Release = 1.5;
    adsr.StoredSettings.Sustain = 0.25;
    adsr.StoredSettings.TremoloRate = 1.0;
    ZADSRPayload payload{nullptr, &adsr, 0};
    adsr.ChangeEvent(k).ExecuteImmediately(&payload);
    EXPECT_EQ(counter.edited, 1) << k;
    EXPECT_NEAR(row.GetProcessingNormalized(), row.GetNormalized(), 1e-12) << k;
    ZParameterEventPayload change{nullptr, &row, nullptr};
    row.OnChange.ExecuteImmediately(&change);
    EXPECT_EQ(counter.relayed, 1) << k;
    EXPECT_EQ(counter.generator, &adsr) << k;
  }
}

// The shape choice's version base follows the modulator's.
TEST(ZLFOEnvelopeParametersTest, ShapeVersionBaseBeyondThePublicCount) {
  ZModulatorTestPlugin plugin({.count = 2, .publicCount = 1});
  EXPECT_EQ(plugin.Modulator(0).ShapeVersionBase, 5);
  EXPECT_EQ(plugin.Modulator(1).ShapeVersionBase, 90000);
  EXPECT_EQ(plugin.Modulator(1).Envelope.ADSRParameters.Generator(), &plugin.Modulator(1).Envelope.ADSR);
}

}  // namespace

}  // namespace lfo_envelope_parameters_test
