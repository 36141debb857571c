/*
 * Ties the fourteen settings of an envelope generator to fourteen host parameters. One row index k
 * selects the field, the parameter object, its name and the generator's change event, so these
 * orders must stay in step. Init binds each row's edited value to StoredSettings and its
 * processing value to EffectiveSettings, and gives it a listener that carries changes both ways.
 * RegisterParameters then enters the rows in the host table and relies on that setup.
 */
#include "modulation/ZADSRParameters.h"

#include <algorithm>

#include "modulation/ZADSR.h"

namespace {

using AdsrField = double ZADSREnvelopeSettings::*;

// The settings in their order (row k edits field k).
constexpr AdsrField kAdsrFields[ZADSRParameters::kRowCount] = {
    &ZADSREnvelopeSettings::Delay,       &ZADSREnvelopeSettings::Attack,       &ZADSREnvelopeSettings::Hold,
    &ZADSREnvelopeSettings::Decay,       &ZADSREnvelopeSettings::Release,      &ZADSREnvelopeSettings::TremoloFadeIn,
    &ZADSREnvelopeSettings::Sustain,     &ZADSREnvelopeSettings::Smoothing,    &ZADSREnvelopeSettings::HoldLevel,
    &ZADSREnvelopeSettings::Tremolo,     &ZADSREnvelopeSettings::AttackShape,  &ZADSREnvelopeSettings::DecayShape,
    &ZADSREnvelopeSettings::ReleaseShape, &ZADSREnvelopeSettings::TremoloRate,
};

}  // namespace

// The two listeners of one row.
class ZADSRParameters::Binding : public ZEventReceiver {
 public:
  // Only references are kept, so the row and the generator must outlive the binding.
  Binding(ZParameterBase& parameter, ZADSR& generator) : parameter_(parameter), generator_(generator) {}

  // The generator changed the setting by itself: the value is already the
  // field, so controls and the host are told, and the processing side
  // follows where no host table does it.
  void OnSourceChanged(ZADSRPayload*) { parameter_.NotifyChanged(true, false, true); }
  // Passes an edit of any row on as the generator's one relay event. It joins the pending list
  // that the payload brings, and goes out at once when there is no payload or no list.
  void Relay(ZParameterEventPayload* payload) {
    ZADSRPayload out{nullptr, &generator_, 0};
    ZEvent<ZADSRPayload>& event = generator_.ChangeEvent(kRelayEvent);
    if (payload != nullptr && payload->list != nullptr)
      event.ExecuteDeferred(payload->list, &out);
    else
      event.ExecuteImmediately(&out);
  }

 private:
  ZParameterBase& parameter_;
  ZADSR& generator_;
};

ZADSRParameters::ZADSRParameters(ZADSR& generator) : ZADSRParameterGroup(generator) {}

ZADSRParameters::~ZADSRParameters() = default;

// The rows are stored by kind, not in settings order: k = 11, the decay shape, is Amount(3), while
// 7 and 9 are Amount(0) and Amount(1). An index outside 0..13 gives null.
ZPercentParameter* ZADSRParameters::Row(int32_t k) {
  switch (k) {
    case 0: case 1: case 2: case 3: case 4: case 5: return &Time(k);
    case 6: return &Level(0);
    case 7: return &Amount(0);
    case 8: return &Level(1);
    case 9: return &Amount(1);
    case 10: case 11: case 12: return &Amount(k - 8);
    case 13: return &Frequency();
    default: return nullptr;
  }
}

void ZADSRParameters::Init(ZAudioPlugin* plugin, ZADSR& generator, const ZString& name) {
  (void)plugin;  // the rows get their owner at registration
  generator_ = &generator;
  generator.Parameters = this;
  SetName(name);
  static const char* const kNames[kRowCount] = {"Delay",   "Attack",       "Hold",        "Decay",
                                                "Release", "Tremolo fade-in", "Sustain", "Smoothing",
                                                "Hold level", "Tremolo",   "Attack shape", "Decay shape",
                                                "Release shape", "Tremolo rate"};
  static const char* const kIds[kRowCount] = {"", "", "", "", "", "TremoloFadeIn", "", "", "HoldLevel", "",
                                              "AttackShape", "DecayShape", "ReleaseShape", "TremoloRate"};
  for (int32_t k = 0; k < kRowCount; ++k) {
    ZPercentParameter& p = *Row(k);
    // These four rows keep the range they already have. The others are given bounds: 0 to 10
    // seconds for times, -1 to 1 for shapes, and -2 to 2 for the rate, which as log10 of Hz means
    // 0.01 to 100 Hz.
    const bool level = k >= 6 && k <= 9;
    if (level)
      InitLevelParameter(p, k, kNames[k], kIds[k]);
    else if (k < 6)
      InitSettingParameter(p, k, kNames[k], kIds[k], 0.0, 10.0);
    else if (k < 13)
      InitSettingParameter(p, k, kNames[k], kIds[k], -1.0, 1.0);
    else
      InitSettingParameter(p, k, kNames[k], kIds[k], -2.0, 2.0);
    p.ChangeHostFlag(ZParameterBase::kHostVisible, HostVisible);
  }
}

void ZADSRParameters::InitSettingParameter(ZPercentParameter& p, int32_t k, const char* name, const char* id,
                                           double bound1, double bound2) {
  // The stored value also becomes the parameter's default, so the generator must still hold its
  // default settings when Init runs.
  const double x = generator_->StoredSettings.*kAdsrFields[k];
  ZNumericValue& v = p.Value();
  v.SetMin(std::min(bound1, bound2));
  v.SetMax(std::max(bound1, bound2));
  v.SetDefault(x);
  v.SetChanged();
  if (v.Value() != x) v.SetValue(x);
  InitLevelParameter(p, k, name, id);
}

// The last step for every row, whether or not a range was set before it.
void ZADSRParameters::InitLevelParameter(ZPercentParameter& p, int32_t k, const char* name, const char* id) {
  p.InitContinuous(nullptr, ZString(name), ZString(id), ZString());
  Bind(p, k);
}

void ZADSRParameters::Bind(ZPercentParameter& p, int32_t k) {
  p.Value().SetChanged();
  // The parameter works directly on the generator's fields, so the generator must stay in place
  // while the rows are in use. Copying a whole settings record over another keeps these addresses
  // valid.
  p.Value().BindValue(&(generator_->StoredSettings.*kAdsrFields[k]));
  p.BindProcessingValue(&(generator_->EffectiveSettings.*kAdsrFields[k]));
  // The events receive a bare pointer, while bindings_ owns the object. Binding a row twice would
  // add a second pair of listeners, so Init should run once.
  auto binding = std::make_unique<Binding>(p, *generator_);
  generator_->ChangeEvent(k).AddListener(binding.get(), &Binding::OnSourceChanged);
  p.OnChange.AddListener(binding.get(), &Binding::Relay);
  bindings_.push_back(std::move(binding));
}

void ZADSRParameters::RegisterParameters(ZParameterHost& plugin) {
  if (generator_ != nullptr) generator_->ParametersRegistered = 1;
  // Registration follows the settings' order, not the storage by kind.
  for (int32_t k = 0; k < kRowCount; ++k)
    if (ZPercentParameter* row = Row(k)) row->Register(plugin, Name());
}
