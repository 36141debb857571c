/*
 * Exposes the fields of each equalizer band as seven host parameters. The list's Create builds one
 * group per band and Init names its parameters and sets their defaults; Bind then points them at
 * the band's own fields, and RegisterParameters hands them to the host. Create has to come first,
 * since the other two do nothing without an equalizer. Continuous parameters work directly on the
 * band's memory, while the type parameter keeps its own value and copies it out. Edits and commits
 * are passed on to the equalizer.
 */
#include "analysis/ZSideChainEqBandParameters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/ZEqBandType.h"
#include "analysis/ZSideChainEqualizer.h"
#include "core/ZFormatter.h"
#include "params/ZBoundValue.h"
#include "params/ZLogHertzValue.h"
#include "params/ZParameterRegistration.h"

namespace {

constexpr double kWidthChange = 1e-10;
constexpr double kDefaultSemitones = 12.0;

// A value type whose value moves onto a band's field after construction.
template <typename Value>
class ZEqBandFieldValue : public Value {
 public:
  using Value::Value;

  // Only the pointer is kept, so the field must stay where it is until the next bind. The change
  // mark is needed because the new field may hold another value than the old one.
  void BindField(double* field) {
    this->value_ = field;
    this->SetChanged();
  }
};

// The value types of the continuous band parameters: frequencies show as
// frequencies, the rest by their format.
template <typename Kind>
struct ZEqBandValueOf {
  using Type = ZEqBandFieldValue<ZBoundValue>;
};
template <>
struct ZEqBandValueOf<ZLogFrequencyParameter> {
  using Type = ZEqBandFieldValue<ZLogHertzValue>;
};

ZString NumberText(int32_t n) { return FormatInteger(n, 10, 0, u' '); }

// "<name> <number>", and the short name the host table and editor show.
void Name(ZParameter& parameter, const char* name, const char* shortName, int32_t number, bool visible) {
  ZString full(name);
  full.Append(ZString(" "));
  full.Append(NumberText(number));
  parameter.SetName(ZTinyString(full));
  parameter.SetShortName(ZTinyString(shortName));
  parameter.ChangeHostFlag(ZParameterBase::kHostVisible, visible);
}

}  // namespace

void ZEqBandParameterEdited(ZSideChainEqualizer* equalizer, ZParameterBase& parameter) {
  if (equalizer != nullptr) equalizer->OnBandParameterEdited(parameter);
}

void ZEqBandParameterCommitted(ZSideChainEqualizer* equalizer) {
  if (equalizer != nullptr) equalizer->SnapBands();
}

template <typename Kind>
ZEqBandValueParameter<Kind>::ZEqBandValueParameter(double min, double max, double def, const char* format) {
  using Value = typename ZEqBandValueOf<Kind>::Type;
  const ZValueReference reference(def);
  this->part_ = std::make_unique<Value>(reference, min, max, format);
}

template <typename Kind>
void ZEqBandValueParameter<Kind>::BindFields(double* value, double* processing) {
  // The cast is unchecked. It holds because the constructor makes part_ from the same
  // ZEqBandValueOf type; putting another value type into part_ would break it.
  static_cast<typename ZEqBandValueOf<Kind>::Type&>(*this->part_).BindField(value);
  this->BindProcessingValue(processing);
}

// The template's members are defined in this source file, so other files can link only against the
// kinds instantiated here. A new kind needs its own line.
template class ZEqBandValueParameter<ZLogFrequencyParameter>;
template class ZEqBandValueParameter<ZDecibelParameter>;
template class ZEqBandValueParameter<ZBandWidthParameter>;
template class ZEqBandValueParameter<ZFormattedParameter>;

// bool holds 0 or 1 in one byte on every target this builds for.
static_assert(sizeof(bool) == sizeof(uint8_t));
void ZEqBandSwitchParameter::BindField(bool* field) { BindValue(reinterpret_cast<uint8_t*>(field)); }

ZEqBandWidthParameter::ZEqBandWidthParameter()
    : ZEqBandValueParameter<ZBandWidthParameter>(0.0, 1.0, ZEqBand::kDefaultWidth, "{0.4}") {}

// Reports whether the width really moved, by at least 1e-10, so setting the value it already has
// returns false.
bool ZEqBandWidthParameter::SetNormalized(double n) {
  const double before = Part().Value();
  ZEqBandValueParameter<ZBandWidthParameter>::SetNormalized(n);
  return std::fabs(Part().Value() - before) >= kWidthChange;
}

// The band's type is copied in here, unlike the continuous fields, which are shared. Later changes
// reach the band only through WriteThrough, and a type written straight to the band is not seen
// until the next bind. The field must not be null.
void ZEqBandTypeParameter::BindField(int32_t* field) {
  field_ = field;
  Value().SetItems(ZEqBandTypeItems(), kEqBandTypeCount);
  Value().StoreRaw(*field);
  Value().SetChanged();
}

void ZEqBandTypeParameter::WriteThrough() {
  if (field_ != nullptr) *field_ = Get();
}

ZSideChainEqBandParameters::ZSideChainEqBandParameters()
    : Frequency(ZSideChainEqBase::kMinX, ZSideChainEqBase::kMaxX, ZSideChainEqBase::kMinX, ""),
      Gain(ZSideChainEqBase::kMinY, ZSideChainEqBase::kMaxY, 0.0, "{+0.2} dB"),
      Harmonics(0.0, 1.0, 0.0, "{0.2}"),
      HarmonicsSemitones(1.0, 48.0, kDefaultSemitones, "{0.2}") {}

// This order is shared with the two name tables in Init and is the order of registration, so a
// change here must be made there too. The index is not checked; it must lie within 0 to
// kParameterCount - 1.
ZParameter& ZSideChainEqBandParameters::operator[](int32_t i) {
  ZParameter* const all[kParameterCount] = {&Enable, &Frequency, &Gain, &Q, &Type, &Harmonics, &HarmonicsSemitones};
  return *all[i];
}

void ZSideChainEqBandParameters::Init(ZSideChainEqualizer* equalizer, int32_t number, int32_t bandCount,
                                      int32_t tag, bool visible) {
  const ZString id("~");
  const ZString help;
  Tag = tag;

  Enable.InitSwitch(nullptr, ZString("Enable"), id, help, false);
  Enable.SetEqualizer(equalizer);

  // Spreads the bands evenly inside the range, with none on its ends. Numbers count from 1: three
  // bands divide the range into four steps and start at a quarter, a half and three quarters of
  // it.
  const double step = (ZSideChainEqBase::kMaxX - ZSideChainEqBase::kMinX) / (bandCount + 1);
  const double x = ZSideChainEqBase::kMinX + number * step;
  Frequency.Part().SetDefault(x);
  Frequency.Part().SetValue(x);
  Frequency.InitContinuous(nullptr, ZString("Frequency"), id, help);
  Frequency.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
  Frequency.SetEqualizer(equalizer);

  Gain.InitContinuous(nullptr, ZString("Gain"), id, help);
  Gain.SetEqualizer(equalizer);

  Q.InitContinuous(nullptr, ZString("Q"), id, help);
  Q.SetEqualizer(equalizer);

  Type.Value().SetItems(ZEqBandTypeItems(), kEqBandTypeCount);
  Type.InitList(nullptr, ZString("Type"), id, help, static_cast<int32_t>(ZEqBandType::Peak));
  Type.SetEqualizer(equalizer);

  Harmonics.InitContinuous(nullptr, ZString("Harmonics"), id, help);
  Harmonics.SetEqualizer(equalizer);

  HarmonicsSemitones.InitContinuous(nullptr, ZString("Harmonics semitones"), id, help);
  HarmonicsSemitones.ChangeHostFlag(ZParameterBase::kHostStepped, true);
  HarmonicsSemitones.SetEqualizer(equalizer);

  const char* const names[kParameterCount] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics",
                                              "Harmonics semitones"};
  const char* const shortNames[kParameterCount] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics",
                                                   "Semitones"};
  // Replaces the plain names given above with numbered ones, so band 3 has "Harmonics semitones
  // 3", while its short name stays "Semitones".
  for (int32_t i = 0; i < kParameterCount; ++i) Name((*this)[i], names[i], shortNames[i], number, visible);
}

// Frequency, gain and width have a separate Current field for processing, whereas both harmonics
// values use one field for the setting and for processing. The parameters keep pointers into the
// band, so they must be bound again if the band moves in memory.
void ZSideChainEqBandParameters::Bind(ZEqBand& band) {
  Enable.BindField(&band.Enabled);
  Frequency.BindFields(&band.X, &band.CurrentX);
  Gain.BindFields(&band.Y, &band.CurrentY);
  Q.BindFields(&band.Width, &band.CurrentWidth);
  Type.BindField(&band.Type);
  Harmonics.BindFields(&band.HarmonicsDepth, &band.HarmonicsDepth);
  HarmonicsSemitones.BindFields(&band.HarmonicsSemitones, &band.HarmonicsSemitones);
}

void ZSideChainEqBandParameterList::Create(ZSideChainEqualizer& equalizer, const ZString& prefix) {
  // An empty prefix keeps the one set before.
  if (!prefix.IsEmpty()) Prefix = prefix;
  Equalizer = &equalizer;
  // Destroys the earlier groups, so pointers to their parameters end here. The new groups are not
  // tied to any band until Bind runs.
  groups_.DeleteAll(false, false);
  const int32_t count = equalizer.BandCount();
  const bool visible = (Flags & kHostVisible) != 0;
  for (int32_t n = 1; n <= count; ++n) {
    auto group = std::make_unique<ZSideChainEqBandParameters>();
    group->Init(&equalizer, n, count, Tag, visible);
    // Ownership is released only after Add has returned, so a group is still freed if Add throws.
    groups_.Add(group.get());
    group.release();
  }
}

void ZSideChainEqBandParameterList::Bind() {
  if (Equalizer == nullptr) return;
  // Groups and bands may differ in number. The smaller count keeps both indices in range, and
  // surplus groups stay unbound.
  const int32_t count = std::min(Count(), Equalizer->Bands.Count());
  for (int32_t i = 0; i < count; ++i) groups_[i]->Bind(Equalizer->Bands[i]);
}

void ZSideChainEqBandParameterList::RegisterParameters(ZParameterHost& plugin) {
  if (Equalizer == nullptr) return;
  const int32_t count = std::min(Count(), Equalizer->BandCount());
  for (int32_t n = 1; n <= count; ++n) {
    // Each band gets its own host group, the prefix joined with "EQ 1", "EQ 2" and so on. Numbers
    // start at 1, hence the index n - 1 below.
    ZString band("EQ ");
    band.Append(NumberText(n));
    const ZString group = JoinWithDash(Prefix, band);
    ZSideChainEqBandParameters& parameters = *groups_[n - 1];
    for (int32_t k = 0; k < ZSideChainEqBandParameters::kParameterCount; ++k)
      RegisterParameter(plugin, parameters[k], group);
  }
}
