// The child record of the plug-in with child effects: construction, the
// module's set-up, meters and settings.
#include <algorithm>

#include "core/ZException.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZHostParameterEntry.h"
#include "plugin/modular/ZAudioPluginWithFX.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace {

void DefineVolumeMeter(ZGainParameter& meter, const char* name) {
  meter.Value().SetRange(0.0, 1.0);
  meter.Value().SetDefault(1.0);
  meter.Value().StoreRaw(1.0);
  meter.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
}

void DefineDecibelMeter(ZDecibelParameter& meter, const char* name, double minimumDB, double defaultDB) {
  meter.Value().SetRange(minimumDB, 0.0);
  meter.Value().SetDefault(defaultDB);
  meter.Value().StoreRaw(defaultDB);
  meter.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
}

}  // namespace

using FXSlot = ZAudioPluginWithFX::FXSlot;

FXSlot::FXSlot(ZAudioPluginWithFX& host, const ZString& type, const ZString& name, ZModuleCreator creator)
    : Host(host), Type(type), FullName(type), Name(name) {
  Module = creator != nullptr ? creator(host.Description()) : nullptr;
  if (!Module) throw ZException(ZString("The module could not be created."));
  host.AttachChild(*Module, (host.FXOptions & kForwardChildLatency) != 0);
  Enabled.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), true);
  if (!host.VoiceInstance) DefineMeters();
  Module->OnRenamed.AddListener(this, &FXSlot::OnChildNameChanged);
  // Last, so that a failure above leaves no slot behind in the host.
  host.slots_.Add(this);
}

FXSlot::~FXSlot() {
  if (!Module) return;
  try {
    Module->Clear();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginWithFX::FXSlot::~FXSlot");
  }
}

void FXSlot::DefineMeters() {
  DefineVolumeMeter(MeterIn, "Meters - In");
  DefineDecibelMeter(MeterInDB, "Meters - In dB", -80.0, -80.0);
  DefineVolumeMeter(MeterOut, "Meters - Out");
  DefineDecibelMeter(MeterOutDB, "Meters - Out dB", -80.0, -80.0);
  DefineDecibelMeter(MeterGainReduction, "Meters - Gain reduction", -40.0, 0.0);
  DefineVolumeMeter(MeterLevelDetector, "Meters - Level detector");
}

void FXSlot::SetupChild() { Host.CopySetupToChild(*Module, true); }

void FXSlot::RegisterParameters(ZAudioPlugin& host, const ZString& group) {
  if (Host.VoiceInstance || (Host.FXOptions & kMetersOn) == 0) return;
  auto add = [&](ZParameter& meter) {
    if (ZHostParameterEntry* row = RegisterParameter(host, meter, group)) row->meterReads = &MeterReads;
  };
  for (ZParameter* meter : {static_cast<ZParameter*>(&MeterIn), static_cast<ZParameter*>(&MeterInDB),
                            static_cast<ZParameter*>(&MeterOut), static_cast<ZParameter*>(&MeterOutDB)})
    add(*meter);
  if (Module->ReportsGainReduction) add(MeterGainReduction);
  if (Module->ReportsLevelDetector) add(MeterLevelDetector);
}

void FXSlot::OnChildNameChanged(ZPluginEventPayload*) {
  NameEdited = 1;
  Host.RefreshEditor();
}

void FXSlot::StorePluginSettings(const ZStoreContext& context) {
  static const ZHashedName kRenamed("Renamed");
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (NameEdited != 0) node.SetAttribute(kRenamed, ZVariant(int32_t{1}));
  } else {
    NameEdited = node.HasAttribute(kRenamed) && node.GetAttribute().GetBool() ? 1 : 0;
  }
  ZDataNode* settings = node.ProvideSubItem(ZString("PluginSettings"));
  Module->StoreLocked(context.Nested(settings));
  if (settings->Attributes().Count() == 0 && settings->SubItems().Count() == 0) settings->RemoveAndDelete();
}

void FXSlot::UpdateInputMeters(const float* const* channels, int32_t samples, int32_t channelCount) {
  UpdateMeterPair(MeterIn, MeterInDB, channels, samples, channelCount);
}

void FXSlot::UpdateOutputMeters(const float* const* channels, int32_t samples, int32_t channelCount) {
  UpdateMeterPair(MeterOut, MeterOutDB, channels, samples, channelCount);
}

// The values the meters reach after a long silence: nothing held.
void FXSlot::SilenceMeters() {
  for (ZContinuousParameter<double>* meter : {static_cast<ZContinuousParameter<double>*>(&MeterIn),
                                              static_cast<ZContinuousParameter<double>*>(&MeterInDB),
                                              static_cast<ZContinuousParameter<double>*>(&MeterOut),
                                              static_cast<ZContinuousParameter<double>*>(&MeterOutDB)})
    ZAudioPlugin::SetMeterParameter(*meter, meter->Part().Min());
  if (Module->ReportsGainReduction) ZAudioPlugin::SetMeterParameter(MeterGainReduction, 0.0);
  if (Module->ReportsLevelDetector) ZAudioPlugin::SetMeterParameter(MeterLevelDetector, 0.0);
}

// Audio thread: one peak reduction (a stereo pair's in one pass), two
// meter updates, in the module's one call.
void FXSlot::UpdateMeterPair(ZGainParameter& linear, ZDecibelParameter& decibels, const float* const* channels,
                             int32_t samples, int32_t channelCount) {
  if ((Host.FXOptions & kMetersOn) == 0 || !metersFilling_ || channels == nullptr || channels[0] == nullptr) return;
  Module->UpdatePeakMeterPair(Host, linear, decibels, channels, samples, channelCount);
}
