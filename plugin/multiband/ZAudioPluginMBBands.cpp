// The bands of a multiband plug-in: band parameters and limits, the band
// count and its reset, the children, registration with the host and linked
// band editing.
#include <algorithm>
#include <cmath>

#include "params/ZParameterRegistration.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "settings/ZStoreContext.h"

#include "core/ZFormatter.h"
#include "gui/ZPluginEditorWindow.h"

namespace {

// Default band limits (Hz) by band count, for two to six bands.
constexpr double kDefaultLimits[5][5] = {
    {1000.0}, {200.0, 2000.0}, {200.0, 1000.0, 5000.0}, {100.0, 500.0, 2000.0, 8000.0},
    {100.0, 300.0, 1000.0, 3000.0, 8000.0}};

ZString Numbered(const char* text, int32_t n) {
  ZString s(text);
  s.Append(FormatInteger(n, 10, 0, u' '));
  return s;
}

// "Band " (case and accents ignored) followed by the rest of the name.
bool StartsWithBand(const ZString& name) {
  return name.Length() >= 5 && name.CompareNoCase(0, ZString("Band "), 0, 5) == 0;
}

// Clamps x to the parameter's own range, then carries it to the processing side in normalized
// form, so that the stored value and the one ProcessBandInput reads through Processing() agree. It
// sends no NotifyChanged of its own.
void SetQuietly(ZPercentParameter& p, double x) {
  p.Value().SetValue(std::clamp(x, p.Value().Min(), p.Value().Max()));
  p.SetProcessingNormalized(p.GetNormalized());
}

}  // namespace

// Builds the parameters of every band processor, whether or not the band is in use, so a later
// change of BandCount needs no new parameter objects. A repeated call keeps the existing objects
// but puts gains and pans back to 0.
void ZAudioPluginMB::DefineBandParameters() {
  const int32_t p = BandProcessorCount();
  const bool visible = (Features & kFixedBands) == 0;
  const auto count = static_cast<size_t>(p);
  BandGains.resize(count), BandPans.resize(count), BandMutes.resize(count), BandBypasses.resize(count);
  // p bands have p - 1 limits between them. With no processors the unsigned count - 1 would wrap
  // round to a huge size, hence the separate case.
  BandLimits.resize(p > 0 ? count - 1 : 0);
  for (int32_t i = 0; i < p; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!BandGains[k]) BandGains[k] = std::make_unique<ZDecibelParameter>();
    if (!BandPans[k]) BandPans[k] = std::make_unique<ZPlainValueParameter>();
    if (!BandMutes[k]) BandMutes[k] = std::make_unique<ZSwitchParameter>();
    if (!BandBypasses[k]) BandBypasses[k] = std::make_unique<ZSwitchParameter>();
    ZDecibelParameter& gain = *BandGains[k];
    gain.Value().SetRange(-24.0, 24.0);
    gain.Value().SetDefault(0.0);
    gain.Value().SetValue(0.0);
    // The first name counts bands from 1 and the second from 0: the first band gets "Band gain 1"
    // and "Gain0".
    gain.InitContinuous(nullptr, Numbered("Band gain ", i + 1), Numbered("Gain", i), ZString());
    gain.ChangeHostFlag(ZParameterBase::kHostVisible, visible);
    ZPlainValueParameter& pan = *BandPans[k];
    pan.Value().SetRange(-1.0, 1.0);
    pan.Value().SetDefault(0.0);
    pan.Value().SetValue(0.0);
    pan.InitContinuous(nullptr, Numbered("Band panorama ", i + 1), Numbered("Pan", i), ZString());
    pan.ChangeOptionFlag(0x80, false);
    pan.ChangeHostFlag(ZParameterBase::kHostVisible, visible);
    BandMutes[k]->InitSwitch(nullptr, Numbered("Band mute ", i + 1), Numbered("Mute", i), ZString(), false);
    BandBypasses[k]->InitSwitch(nullptr, Numbered("Band bypass ", i + 1), Numbered("Bypass", i), ZString(), false);
    for (ZSwitchParameter* s : {BandMutes[k].get(), BandBypasses[k].get()}) {
      s->ChangeOptionFlag(0x80, false);
      // Mutes and bypasses stay hidden from the host in either case, while gains, pans and limits
      // are hidden only when the bands are fixed.
      s->ChangeHostFlag(ZParameterBase::kHostVisible, false);
    }
  }
  for (size_t i = 0; i < BandLimits.size(); ++i) {
    if (!BandLimits[i]) BandLimits[i] = std::make_unique<ZBandLimitParameter>();
    ZBandLimitParameter& limit = *BandLimits[i];
    const auto n = static_cast<int32_t>(i);
    limit.InitContinuous(nullptr, Numbered("Band limit ", n + 1), Numbered("Limit", n), ZString());
    limit.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
    limit.OnProcessingValue.AddListener(this, &ZAudioPluginMB::OnCrossoverParameterChanged);
    limit.ChangeHostFlag(ZParameterBase::kHostVisible, visible);
  }

  // With fixed bands every processor is in use and the limits divide three decades evenly: for p =
  // 3 they lie 1 and 2 above the minimum in log10, a factor of 10 apart in frequency.
  if ((Features & kFixedBands) != 0) {
    BandCount = std::max(p, 1);
    for (int32_t i = 1; i < p; ++i)
      BandLimits[static_cast<size_t>(i - 1)]->SetQuietly(ZBandLimitParameter::kMinimum + 3.0 * i / p);
  } else {
    // No template is asked for, because on a first call BandTemplate does not exist until
    // AttachChildren has run below.
    ResetBands(std::clamp(DefaultBandCount, 1, std::max(p, 1)), false);
  }
  if (p > 0) AttachChildren();
  PrepareProcessingState();
}

void ZAudioPluginMB::AttachChildren() {
  for (int32_t i = 0; i < BandProcessorCount(); ++i) {
    ZAudioPlugin& band = Band(i);
    // A band that is already a child is left as it is, so running this again does not attach it
    // twice.
    if (!band.IsChild) AttachChild(band, true);
    band.ChildDefinitionMarker = false;
    band.BandIndex = i;
  }
  if (MasterProcessor) {
    if (!MasterProcessor->IsChild) AttachChild(*MasterProcessor, true);
    MasterProcessor->ChildDefinitionMarker = false;
    // -1 sets the master apart from the bands, whose indices start at 0.
    MasterProcessor->BandIndex = -1;
  }
  ZAudioPlugin& first = Band(0);
  // The first band stands for all of them: if it takes more input buses than the plug-in has, the
  // plug-in's count is raised to match. It is not lowered here.
  if (first.InputBuses() > InputBuses()) SetBusCounts(first.InputBuses(), OutputBuses());
  // Saves the first band's settings as they are at this moment; ResetBands can later load them
  // into each band it resets. Settings changed afterwards do not enter the template until this
  // method runs again.
  BandTemplate = std::make_unique<ZDataNode>(first.SettingsTag());
  first.Store(ZStoreContext{ZStoreContext::kSaving, BandTemplate.get()});
}

// Gives the first count bands default limits, no gain or pan, and mute and bypass off. Bands and
// limits beyond those keep their values. The count is first brought between 1 and the number of
// processors.
void ZAudioPluginMB::ResetBands(int32_t count, bool loadTemplate) {
  count = std::clamp(count, 1, std::max(BandProcessorCount(), 1));
  // With one band the loop does not run, which keeps the row index count - 2 from going negative.
  // Four bands use row 2, that is 200, 1000 and 5000 Hz, stored as log10.
  for (int32_t i = 0; i + 1 < count && static_cast<size_t>(i) < BandLimits.size(); ++i) {
    // Beyond the table's six bands the limits divide 20 Hz .. 20 kHz evenly
    // in log frequency, as fixed bands do.
    const double x = count <= 6 ? std::log10(kDefaultLimits[count - 2][i])
                                : ZBandLimitParameter::kMinimum + 3.0 * (i + 1) / count;
    BandLimits[static_cast<size_t>(i)]->SetQuietly(x);
  }
  for (int32_t i = 0; i < count && i < BandProcessorCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    SetQuietly(*BandGains[k], 0.0);
    SetQuietly(*BandPans[k], 0.0);
    BandMutes[k]->SetNormalized(0.0);
    BandBypasses[k]->SetNormalized(0.0);
    if (loadTemplate && BandTemplate) Band(i).Store(ZStoreContext{0, BandTemplate.get()});
  }
  BandCount = count;
}

// Registration covers all band processors rather than the bands in use, so the set of parameters
// does not depend on BandCount; IsParameterActive tells which band rows count at the moment.
void ZAudioPluginMB::RegisterParameters() {
  RegisterOwnParameters();
  const ZString none;
  if ((Features & kDryWet) != 0) RegisterParameter(*this, DryWet, none);
  if ((Features & kSecondDryWet) != 0) RegisterParameter(*this, DryWet2, none);
  if ((Features & kInputGain) != 0) RegisterParameter(*this, InputGain, none);
  if ((Features & kOutputGain) != 0) RegisterParameter(*this, OutputGain, none);
  if ((Features & kTempGain) != 0) RegisterParameter(*this, TempGain, none);
  for (ZParameter* p : {static_cast<ZParameter*>(&CrossoverType), static_cast<ZParameter*>(&CrossoverMode),
                        static_cast<ZParameter*>(&CrossoverLevelSlope), static_cast<ZParameter*>(&CrossoverLevelValue),
                        static_cast<ZParameter*>(&CSSlope), static_cast<ZParameter*>(&CSSmoothing),
                        static_cast<ZParameter*>(&CSTransientRelease),
                        static_cast<ZParameter*>(&CSTransientResolution),
                        static_cast<ZParameter*>(&CSSpectralResolution)})
    RegisterParameter(*this, *p, none);
  const bool fixed = (Features & kFixedBands) != 0;
  if (!fixed) {
    for (const auto& gain : BandGains) RegisterParameter(*this, *gain, none);
    for (const auto& limit : BandLimits) RegisterParameter(*this, *limit, none);
    for (const auto& pan : BandPans) RegisterParameter(*this, *pan, none);
    for (size_t i = 0; i < BandMutes.size(); ++i) {
      RegisterParameter(*this, *BandMutes[i], none);
      RegisterParameter(*this, *BandBypasses[i], none);
    }
  }
  if (MasterProcessor) AddParametersToGroup(*MasterProcessor, MasterParameterGroup, false);
  // IsParameterActive and OnParameterEdit find the band by parsing "Band " and a number from 1 out
  // of the full name, so a change to these group names must be made there too.
  if (!fixed)
    for (int32_t i = 0; i < BandProcessorCount(); ++i) AddParametersToGroup(Band(i), Numbered("Band ", i + 1), false);
  RegisterBuiltInParameters();
}

// Reads the number after "Band " and compares it with BandCount: with two bands in use, 3 is
// inactive and 2 is active. A name without digits there, such as "Band gain 3", gives 0 and counts
// as active.
bool ZAudioPluginMB::IsParameterActive(int32_t row) {
  const ZString name = GetParameterFullName(row);
  if (!StartsWithBand(name)) return true;
  int32_t i = 5;
  bool negative = false;
  if (i < name.Length() && name.At(i) == u'-') negative = true, ++i;
  int32_t d = 0;
  for (; i < name.Length() && name.At(i) >= u'0' && name.At(i) <= u'9'; ++i) d = d * 10 + (name.At(i) - u'0');
  return (negative ? -d : d) <= BandCount;
}

bool ZAudioPluginMB::OnParameterEdit(int32_t row, double normalized) {
  const bool result = ZAudioPlugin::OnParameterEdit(row, normalized);
  // The depth is above 0 while linked values are written, so an edit that comes back here through
  // a notification gets the base handling alone and does not spread again.
  if (LinkedEditDepth > 0) return result;
  ++LinkedEditDepth;
  const bool alt = EditorWindow != nullptr && (EditorWindow->GetKeyModifiers() & 0x20) != 0;
  if (Link || alt) {
    ZString name = GetParameterFullName(row);
    if (StartsWithBand(name) && name.Length() > 5) {
      const int32_t c = name.At(5);
      // The character must be the digit of a band in use. In "Band gain 1" it is 'g', 54 places
      // past '1', so with up to 54 bands that edit is not linked.
      if (c >= '1' && c - '1' < BandCount) {
        for (int32_t j = 0; j < BandCount; ++j) {
          if ('1' + j == c) continue;
          // The sibling's name is rebuilt around the digit: with three bands, editing "Band 2 Mix"
          // looks up "Band 1 Mix" and "Band 3 Mix". A band without such a parameter is skipped.
          ZString other = name.Mid(0, 5);
          other.Append(FormatInteger(j + 1, 10, 0, u' '));
          other.Append(name.Mid(6, ZString::kWhole));
          const int32_t target = LookupParameterName(other);
          if (target < 0) continue;
          ZParameterBase* parameter = Row(target).parameter;
          parameter->SetNormalized(normalized);
          parameter->NotifyChanged(true, true, true);
        }
      }
    }
  }
  LinkedEditDepth = std::max(LinkedEditDepth - 1, 0);
  return result;
}
