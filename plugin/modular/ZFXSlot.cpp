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

// The stored value is set along with the default, so the meter already holds a value inside its
// range before anything is measured.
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
  // A null creator leaves Module null and ends in the same exception as a creator that returns
  // nothing. The throw comes before the host has been told of the child, and the destructor does
  // not run for a slot whose constructor threw.
  Module = creator != nullptr ? creator(host.Description()) : nullptr;
  if (!Module) throw ZException(ZString("The module could not be created."));
  host.AttachChild(*Module, (host.FXOptions & kForwardChildLatency) != 0);
  Enabled.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), true);
  // A voice instance's meters stay undefined, so RegisterParameters must keep its own
  // VoiceInstance test: without it, undefined parameters would get rows.
  if (!host.VoiceInstance) DefineMeters();
  // Listening starts only after creation and attachment, so a rename fired during those steps does
  // not set NameEdited.
  Module->OnRenamed.AddListener(this, &FXSlot::OnChildNameChanged);
  // Last, so that a failure above leaves no slot behind in the host.
  host.slots_.Add(this);
}

FXSlot::~FXSlot() {
  if (!Module) return;
  // A destructor must not let an exception out, as that would end the process. A ZException is
  // dropped quietly, any other is reported.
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

// The rows go to the host passed in, while the voice and meter flags come from the owning Host.
void FXSlot::RegisterParameters(ZAudioPlugin& host, const ZString& group) {
  if (Host.VoiceInstance || (Host.FXOptions & kMetersOn) == 0) return;
  auto add = [&](ZParameter& meter, ZMeterActivity::Meters bit) {
    if (ZHostParameterEntry* row = RegisterParameter(host, meter, group)) {
      // The row shares the slot's MeterReads, the same record UpdateMeterPair asks through
      // Filling(). The bit must therefore belong to this very meter, or another one would be
      // filled in its place.
      row->meterReads = &MeterReads;
      row->meterBit = bit;
    }
  };
  add(MeterIn, kMeterIn);
  add(MeterInDB, kMeterInDB);
  add(MeterOut, kMeterOut);
  add(MeterOutDB, kMeterOutDB);
  if (Module->ReportsGainReduction) add(MeterGainReduction, kMeterGainReduction);
  if (Module->ReportsLevelDetector) add(MeterLevelDetector, kMeterLevelDetector);
}

void FXSlot::OnChildNameChanged(ZPluginEventPayload*) {
  NameEdited = 1;
  Host.RefreshEditor();
}

void FXSlot::StorePluginSettings(const ZStoreContext& context) {
  static const ZHashedName kRenamed("Renamed");
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Written only when set. A missing attribute loads as 0, so loading also clears a mark left
    // from the state before.
    if (NameEdited != 0) node.SetAttribute(kRenamed, ZVariant(int32_t{1}));
  } else {
    NameEdited = node.HasAttribute(kRenamed) && node.GetAttribute().GetBool() ? 1 : 0;
  }
  ZDataNode* settings = node.ProvideSubItem(ZString("PluginSettings"));
  Module->StoreLocked(context.Nested(settings));
  // Runs after loading as well as saving, so an empty item that ProvideSubItem had to make does
  // not stay in the document. The pointer is dead afterwards.
  if (settings->Attributes().Count() == 0 && settings->SubItems().Count() == 0) settings->RemoveAndDelete();
}

void FXSlot::UpdateInputMeters(const float* const* channels, int32_t samples, int32_t channelCount) {
  UpdateMeterPair(MeterIn, MeterInDB, kMeterIn | kMeterInDB, channels, samples, channelCount);
}

void FXSlot::UpdateOutputMeters(const float* const* channels, int32_t samples, int32_t channelCount) {
  UpdateMeterPair(MeterOut, MeterOutDB, kMeterOut | kMeterOutDB, channels, samples, channelCount);
}

// The values the meters reach after a long silence: nothing held.
void FXSlot::SilenceMeters(ZMeterActivity::Meters meters) {
  // The range's lower end is the resting value here: 0.0 for the linear meters, -80 for the
  // decibel ones.
  const auto silence = [&](ZContinuousParameter<double>& meter, ZMeterActivity::Meters bit) {
    if ((meters & bit) != 0) ZAudioPlugin::SetMeterParameter(meter, meter.Part().Min());
  };
  silence(MeterIn, kMeterIn);
  silence(MeterInDB, kMeterInDB);
  silence(MeterOut, kMeterOut);
  silence(MeterOutDB, kMeterOutDB);
  // Zero is written outright because this meter's minimum is -40, which would show strong
  // reduction instead of none.
  if (Module->ReportsGainReduction && (meters & kMeterGainReduction) != 0)
    ZAudioPlugin::SetMeterParameter(MeterGainReduction, 0.0);
  if (Module->ReportsLevelDetector && (meters & kMeterLevelDetector) != 0)
    ZAudioPlugin::SetMeterParameter(MeterLevelDetector, 0.0);
}

// Audio thread: one peak reduction (a stereo pair's in one pass) and the
// update of each meter of the pair that fills, in the module's one call.
void FXSlot::UpdateMeterPair(ZGainParameter& linear, ZDecibelParameter& decibels, ZMeterActivity::Meters pair,
                             const float* const* channels, int32_t samples, int32_t channelCount) {
  // If only the input decibel meter is being read, filling is kMeterInDB alone: the linear pointer
  // below becomes null and only the decibel meter is updated.
  const ZMeterActivity::Meters filling = MeterReads.Filling() & pair;
  if ((Host.FXOptions & kMetersOn) == 0 || filling == 0 || channels == nullptr || channels[0] == nullptr) return;
  // Testing the input and output bits together is enough, since the pair mask has already removed
  // the other side's bits.
  Module->UpdatePeakMeterPair(Host, (filling & (kMeterIn | kMeterOut)) != 0 ? &linear : nullptr,
                              (filling & (kMeterInDB | kMeterOutDB)) != 0 ? &decibels : nullptr, channels, samples,
                              channelCount);
}
