// The modulator's parameters in the plug-in's host table: each under its
// panel group ("Modulators - Mod k" and its mode sections) with the version
// number of the release that brought it in, never below the modulator's
// version base. User-interface thread, while the plug-in registers its
// parameters; allocates (names).
#include <algorithm>
#include <initializer_list>

#include "core/ZFormatter.h"
#include "modulation/ZLFO.h"
#include "params/ZParameterRegistration.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

struct LfoRow {
  ZParameter* parameter;
  int32_t version;
};

// The published ranges of links 1 to 8, when the modulator has them: link
// 1's Value and Range came with the modulator itself, its MaxValue with
// release 3, those of links 2 to 8 with release 71.
void LfoRegisterRanges(ZAudioPlugin& plugin, ZLinkRangeTable& table, const ZString& group, int32_t base) {
  for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind) {
      ZLinkRangeParameter& range = table.At(row, kind);
      const int32_t since = row > 0 ? 71 : kind == ZLinkRangeParameter::kMaxValue ? 3 : 0;
      range.ChangeHostFlag(ZParameterBase::kHostConstructionBit, false);
      range.SetVersionNumber(std::max(base, since));
      RegisterParameter(plugin, range, group);
    }
}

// Each row at max(base, its version), a larger version kept, the host
// visibility left alone.
void LfoRegister(ZAudioPlugin& plugin, const ZString& group, int32_t base, std::initializer_list<LfoRow> rows) {
  for (const LfoRow& row : rows) plugin.AddPanelItem(*row.parameter, group, std::max(base, row.version), -1, true);
}

}  // namespace

ZString ZLFO::GroupName() const {
  ZString name("Mod ");
  name.Append(FormatInteger(int64_t{ModulatorIndex} + 1, 10, 0, u'0'));
  return JoinWithDash(ZString("Modulators"), name);
}

void ZLFO::RegisterParametersInto(ZAudioPluginBase& host) {
  (void)host;
  ZAudioPlugin& plugin = Plugin();
  const int32_t b = ParameterVersionBase;
  const ZString g = GroupName();
  const bool inputs = HasInputs();

  Enabled.ChangeHostFlag(ZParameterBase::kHostConstructionBit, false);
  Enabled.SetVersionNumber(b);
  RegisterParameter(plugin, Enabled, g);
  if (RangeParameters) LfoRegisterRanges(plugin, *RangeParameters, g, b);

  LfoRegister(plugin, g, b, {{&Frequency, 0}, {&Sync.SyncSwitch, 110000}, {&Sync.Length, 75}, {&Sync.Type, 75},
                             {&Sync.Phase, 75}});
  Sync.Count.SetVersionNumber(std::max(b, 100200));
  plugin.AddPanelItem(Sync.Count, g, Sync.Count.VersionNumber(), 1, false);
  LfoRegister(plugin, g, b, {{&MIDIResetParameter, 120000}});

  Shape.SetName(JoinWithDash(g, ZString("Shape")));
  Shape.RegisterParameters(plugin);

  if (inputs) {
    LfoRegister(plugin, g, b, {{&SideChain, 120000}});
    ZLFOFollower& f = Follower;
    LfoRegister(plugin, JoinWithDash(g, ZString("Follower")), b,
                {{&f.LFOModulation, 10}, {&f.Attack, 5}, {&f.Release, 5}, {&f.Hold, 62}, {&f.RMSLength, 62},
                 {&f.Delay, 100300}, {&f.PhaseShift, 5}, {&f.IntervalSize, 5}, {&f.Threshold, 5},
                 {&f.LevelMin, 9}, {&f.LevelMax, 9}, {&f.BandPassMin, 6}, {&f.BandPassMax, 6},
                 {&f.BandPassQ, 6}});
    LfoRegister(plugin, g, b, {{&PitchModulation, 90000}, {&TransientModulation, 90000}});
  }

  ZLFOEnvelope& e = Envelope;
  const ZString envelope = JoinWithDash(g, ZString("Envelope"));
  LfoRegister(plugin, envelope, b, {{&e.LFOModulation, 10}, {&e.Trigger, 140000}});
  if (inputs)
    LfoRegister(plugin, envelope, b,
                {{&e.ThresholdOn, 5}, {&e.ThresholdOff, 5}, {&e.Attack, 90000}, {&e.Release, 90000},
                 {&e.Hold, 90000}, {&e.RMSLength, 5}, {&e.BandPassMin, 90000}, {&e.BandPassMax, 90000},
                 {&e.BandPassQ, 90000}});
  LfoRegister(plugin, envelope, b, {{&e.PhaseShift, 5}, {&e.IntervalSize, 5}});
  // The envelope generator's fourteen rows, each with its modulation's.
  e.ADSRParameters.SetName(envelope);
  e.ADSRParameters.RegisterParameters(plugin);

  ZLFORandomizer& r = Randomizer;
  LfoRegister(plugin, JoinWithDash(g, ZString("Randomizer")), b,
              {{&r.LFOModulation, 10}, {&r.Speed, 10}, {&r.Smoothness, 10}, {&r.PhaseShift, 10},
               {&r.IntervalSize, 10}});

  if (inputs) {
    ZLFOPitch& p = Pitch;
    LfoRegister(plugin, JoinWithDash(g, ZString("Pitch")), b,
                {{&p.LFOModulation, 50}, {&p.ShiftOctaves, 50}, {&p.ShiftSemitones, 50}, {&p.ShiftCents, 50},
                 {&p.MinFrequency, 50}, {&p.MaxFrequency, 50}, {&p.MinFrequencyRec, 54},
                 {&p.MaxFrequencyRec, 54}, {&p.Stabilization, 55}, {&p.Speed, 74}, {&p.Threshold, 51},
                 {&p.Accuracy, 51}, {&p.FFTSize, 150000}, {&p.AutoTuneSpeed, 50}, {&p.AutoTuneDepth, 50}});
  }
}
