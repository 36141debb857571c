// The envelope generator's fourteen parameters as a modulator shows them:
// the ADSR parameter group defined against its generator (with the group's
// options bit 0 set and bit 1 clear: exactly these fourteen rows).
//
//   k   name               ID key          member        range
//   0   "Delay"            (name)          Time(0)       0..10 s
//   1   "Attack"           (name)          Time(1)       0..10 s
//   2   "Hold"             (name)          Time(2)       0..10 s
//   3   "Decay"            (name)          Time(3)       0..10 s
//   4   "Release"          (name)          Time(4)       0..10 s
//   5   "Tremolo fade-in"  TremoloFadeIn   Time(5)       0..10 s
//   6   "Sustain"          (name)          Level(0)      the group's 0..1
//   7   "Smoothing"        (name)          Amount(0)     the group's 0..1
//   8   "Hold level"       HoldLevel       Level(1)      the group's 0..1
//   9   "Tremolo"          (name)          Amount(1)     the group's 0..1
//   10  "Attack shape"     AttackShape     Amount(2)     -1..1
//   11  "Decay shape"      DecayShape      Amount(3)     -1..1
//   12  "Release shape"    ReleaseShape    Amount(4)     -1..1
//   13  "Tremolo rate"     TremoloRate     Frequency()   -2..2 (log10 Hz)
//
// Parameter k's value is the generator's stored setting k and its
// processing value the effective setting k; a ranged row's default is the
// stored setting at the definition. The group's notifying kinds mark the
// generator for a rebuild on a processing move and commit its stored
// settings on a commit. Listeners, one link object per row:
//   the generator's change event k  the parameter re-publishes what the
//                                   generator took by itself (a preset, a
//                                   load, a random setting)
//   the parameter's change event    relayed to the generator's change event
//                                   14, deferred when it came deferred
//
// Init runs once, on the user-interface thread, and allocates (names,
// links). Registration comes with the modulator's registration.
#pragma once

#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "params/ZADSRParameterGroup.h"

class ZADSR;
class ZAudioPlugin;
struct ZADSRPayload;

class ZADSRParameters : public ZADSRParameterGroup {
 public:
  static constexpr int32_t kRowCount = 14;
  static constexpr int32_t kRelayEvent = 14;

  explicit ZADSRParameters(ZADSR& generator);
  ~ZADSRParameters() override;

  void Init(ZAudioPlugin* plugin, ZADSR& generator, const ZString& name);
  // The fourteen rows in the order above under Name(), each with its
  // modulation's parameters; marks the generator registered.
  void RegisterParameters(ZParameterHost& plugin) override;

  // Row k of the table above, or null outside 0..13.
  ZPercentParameter* Row(int32_t k);
  ZADSR* Generator() const { return generator_; }

  // Copied into every row's host-visible flag by Init (the modulator sets
  // it).
  bool HostVisible = false;

 private:
  class Binding;
  void InitSettingParameter(ZPercentParameter& p, int32_t k, const char* name, const char* id, double bound1,
                            double bound2);
  void InitLevelParameter(ZPercentParameter& p, int32_t k, const char* name, const char* id);
  void Bind(ZPercentParameter& p, int32_t k);

  ZADSR* generator_ = nullptr;
  std::vector<std::unique_ptr<Binding>> bindings_;
};
