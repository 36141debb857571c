/*
 * Saves and loads a plug-in's processing settings through one set of methods, where the context's
 * direction decides whether members go into the node or come out of it. StoreState picks the full
 * store or the compact one; the compact one runs the settings stores, then moves the macro-control
 * values as one buffer. Values that live outside this object, such as bypass and oversampling,
 * pass through the host. On a compact load the settings come before the macro values, and Setup
 * runs last.
 */
#include "plugin/ZPluginSettings.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZCharFold.h"
#include "params/ZStoreContext.h"
#include "plugin/ZPluginSettingsKeys.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace {

// The position is the mode number, so entries 11 and 12 must stay in step with kSurroundMode and
// kAmbisonicsMode. The words themselves are stored; after rewording an entry, states saved with
// the former word load as mode 0.
const char* const kChannelModeNames[ZPluginSettings::kChannelModeCount] = {
    "Left + Right",       "Left",           "Right",  "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)",
    "Left & zero Right",  "Right & zero Left", "Mono & zero Stereo", "Stereo & zero Mono", "Surround", "Ambisonics"};

// Must start at 1 and rise, because OversamplingIndexOfFactor scans upwards for the first entry
// that is large enough.
const int32_t kOversamplingFactors[ZPluginSettings::kOversamplingCount] = {1,  2,  3,   4,   5,   6,   7,   8,
                                                                          16, 32, 64, 128, 256, 512, 1024};

ZString ControllerSlotName(const char* prefix, int32_t index) {
  const std::string text = std::string(prefix) + std::to_string(index);
  const std::u16string wide(text.begin(), text.end());
  return ZString(std::u16string_view(wide));
}

bool IsSurroundMode(int32_t mode) {
  return mode == ZPluginSettings::kSurroundMode || mode == ZPluginSettings::kAmbisonicsMode;
}

// Writing: the "#" marker; reading: the key form it announces.
ZStoreContext WithKeyMarker(const ZStoreContext& context) {
  static const ZHashedName kMarker("#");
  // The flag goes into a copy, so the caller's context keeps its own flags while both share one
  // node. The "1" written on a save reads back as 1, whose lowest bit sets the flag; without the
  // marker the flags stay as they came.
  ZStoreContext result = context;
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kMarker, ZVariant(ZString("1")));
  } else {
    const int32_t marker = node.HasAttribute(kMarker) ? node.GetAttribute().GetInt32() : 0;
    if (marker & 1) result.flags |= ZStoreContext::kHashPrefix;
  }
  return result;
}

}  // namespace

// The slot arrays have no initialisers in the class, so they get the store's defaults here.
ZPluginSettings::ZPluginSettings() {
  for (int32_t i = 0; i < kControllerSlots; ++i) {
    MIDIControllerSlots[i] = DefaultControllerSlot(i);
    MIDIControllerSlotMPE[i] = 0;
  }
}

const char* ZPluginSettings::ChannelModeName(int32_t mode) {
  return (mode >= 0 && mode < kChannelModeCount) ? kChannelModeNames[mode] : kChannelModeNames[0];
}

int32_t ZPluginSettings::FindChannelMode(const ZString& name) {
  for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
    const char* word = kChannelModeNames[mode];
    const int32_t length = static_cast<int32_t>(std::strlen(word));
    // Equal length is required first, so "Left" cannot match "Left + Right" and At stays within
    // the name.
    if (length != name.Length()) continue;
    int32_t i = 0;
    while (i < length && ZCharLowerAscii(name.At(i)) == ZCharLowerAscii(static_cast<char16_t>(word[i]))) ++i;
    if (i == length) return mode;
  }
  return -1;
}

int32_t ZPluginSettings::OversamplingFactor(int32_t index) {
  return (index >= 0 && index < kOversamplingCount) ? kOversamplingFactors[index] : 1;
}

int32_t ZPluginSettings::OversamplingIndexOfFactor(int32_t factor) {
  // The upper bound also ends the scan below, since 1024 is the last entry. A factor of 100 passes
  // 64 and stops at 128, index 11.
  if (factor < 2 || factor > 1024) return 0;
  int32_t index = 1;
  while (kOversamplingFactors[index] < factor) ++index;
  return index;
}

int32_t ZPluginSettings::DefaultControllerSlot(int32_t slot) {
  static const int32_t kFirst[3] = {1, 2, 11};
  return (slot >= 0 && slot < 3) ? kFirst[slot] : kUnassignedSlot;
}

void ZPluginSettings::StoreSettings(const ZStoreContext& context, ZPluginSettingsHost& host) {
  using namespace zsettingskeys;
  static const ZHashedName kChannelMode("ChannelMode"), kEnableSurround("EnableSurroundProcessing"),
      kBypass("Bypass"), kSmartBypass("SmartBypass"), kMaxBlockOffline("MaxLFOBlockSizeOffline"),
      kRandomizerCompensation("RandomizerCompensation"), kAGC("AGC"), kLimiter("Limiter"),
      kAuditionDifference("AuditionDifference"), kLatencyReporting("EnableLatencyReporting"),
      kDisableOnSilence("DisableOnSilence"), kUpsampling("Upsampling"), kUpsamplingOffline("UpsamplingOffline"),
      kHQUpsampling("HQUpsampling");
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();
  const bool child = host.IsChildPlugin();

  const int32_t defaultMode = DefaultChannelMode(child);
  if (saving) {
    // The default depends on the kind of plug-in: a child in mode 0 writes "Left + Right", while a
    // root in mode 0 writes nothing.
    if (ChannelMode != defaultMode) node.SetAttribute(kChannelMode, ZVariant(ZString(ChannelModeName(ChannelMode))));
  } else if (node.HasAttribute(kChannelMode)) {
    const int32_t mode = FindChannelMode(node.GetAttribute().GetString());
    // An unknown name gives mode 0 even for a child, whose missing key would give Surround.
    ChannelMode = mode < 0 ? 0 : mode;
  } else {
    ChannelMode = defaultMode;
  }
  // Read with the mode just read, before the older surround key below.
  if (IsSurroundMode(ChannelMode)) Surround.Store(context);
  if (!saving && node.HasAttribute(kEnableSurround))
    ChannelMode = node.GetAttribute().GetInt32() != 0 ? kSurroundMode : 0;
  if (!child && host.GetMaxChannels() <= 2 && IsSurroundMode(ChannelMode)) ChannelMode = 0;

  if (Option.BypassParameterRegistered) {
    if (saving) {
      if (host.GetBypass()) node.SetAttribute(kBypass, ZVariant(static_cast<int8_t>(1)));
    } else {
      host.SetBypassDirect(node.HasAttribute(kBypass) && node.GetAttribute().GetBool());
    }
    StoreSwitch(context, kSmartBypass, SmartBypass, 1);
  }
  StoreInteger(context, kMaxBlockOffline, host.SharedSettings().MaxLFOBlockSizeOffline, 2048);
  StoreSwitch(context, kRandomizerCompensation, RandomizerCompensation, 1);
  // With an option off, its key is neither written nor read, and a load leaves the member as it
  // was.
  if (Option.AutomaticGain) StoreSwitch(context, kAGC, AGC, 0);
  if (Option.LimiterOption) StoreSwitch(context, kLimiter, Limiter, 0);
  if (Option.AuditionDifferenceOption) StoreSwitch(context, kAuditionDifference, AuditionDifference, 0);
  StoreSwitch(context, kLatencyReporting, EnableLatencyReporting, 1);
  StoreSwitch(context, kDisableOnSilence, DisableOnSilence, 1);

  // The factors, not the list indexes, are stored.
  const ZHashedName* upsamplingKeys[2] = {&kUpsampling, &kUpsamplingOffline};
  for (int32_t offline = 0; offline < 2; ++offline) {
    const ZHashedName& key = *upsamplingKeys[offline];
    if (saving) {
      // List index 8 is stored as 16, and 16 loads as index 8; factor 1 is left out and assumed
      // when the key is missing.
      const int32_t factor = OversamplingFactor(host.GetOversamplingIndex(offline != 0));
      if (factor != 1) node.SetAttribute(key, ZVariant(factor));
    } else {
      const int32_t factor = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : 1;
      host.SetOversamplingIndex(offline != 0, OversamplingIndexOfFactor(factor));
    }
  }
  if (saving) {
    if (!host.GetHQOversampling()) node.SetAttribute(kHQUpsampling, ZVariant(static_cast<int8_t>(0)));
  } else {
    host.SetHQOversamplingDirect(node.HasAttribute(kHQUpsampling) ? node.GetAttribute().GetBool() : true);
    // Runs once both indexes and the HQ switch are set, so that it works from the loaded values.
    host.UpdateOversamplingFactor();
  }

  StoreMIDIControllerSlots(context);
}

void ZPluginSettings::StoreInstanceSettings(const ZStoreContext& context, ZPluginSettingsHost& host) {
  using namespace zsettingskeys;
  static const ZHashedName kMaxBlock("MaxLFOBlockSize"), kParallelization("Parallelization"),
      kSampleAccurate("SampleAccurateEvents"), kMIDIThru("MIDIThru"), kSinc("Sinc"),
      kSynchronizePhase("SynchronizePhase");
  ZDataNode& node = *context.node;
  ZSharedPluginSettings& shared = host.SharedSettings();
  // A preset never changes the block sizes or the parallelization.
  if (context.IsSaving() || !node.IsPresetDocument()) {
    StoreInteger(context, kMaxBlock, shared.MaxLFOBlockSize, 256);
    if (Option.ParallelizationOption) StoreSwitch(context, kParallelization, Parallelization, 0);
  }
  StoreSwitch(context, kSampleAccurate, SampleAccurateEvents, 1);
  if (!host.IsChildPlugin() && (!host.HasInputBus() || host.SubObjectsCreated())) {
    // The audio thread reads the switch while a load writes it.
    std::atomic_ref<uint8_t> thru(MIDIThru);
    // StoreSwitch needs a plain uint8_t reference, so it works on a copy; a save puts the same
    // value back.
    uint8_t value = thru.load(std::memory_order_relaxed);
    StoreSwitch(context, kMIDIThru, value, 0);
    thru.store(value, std::memory_order_relaxed);
  }
  if (Option.SincOption) StoreSwitch(context, kSinc, shared.Sinc, 0);
  if (Option.SynchronizePhaseOption && !Option.NoSynchronizePhase) {
    if (context.IsSaving()) {
      // Written even when off, because a load without the key keeps the current value instead of
      // falling back to a default.
      node.SetAttribute(kSynchronizePhase, ZVariant(static_cast<int8_t>(shared.SynchronizePhase != 0)));
    } else if (node.HasAttribute(kSynchronizePhase)) {
      shared.SynchronizePhase = node.GetAttribute().GetBool() ? 1 : 0;
    }
  }
}

void ZPluginSettings::StoreMIDIControllerSlots(const ZStoreContext& context) {
  using namespace zsettingskeys;
  for (int32_t i = 0; i < kControllerSlots; ++i) {
    const ZString name = ControllerSlotName("MC", i + 1);
    // Slots 0, 1 and 2 default to 1, 2 and 11, the rest to 135, so "MC4" is written only when slot
    // 3 is not 135.
    StoreInteger(context, ZHashedName(name), MIDIControllerSlots[i], DefaultControllerSlot(i));
  }
  if (!Option.MPEOption) return;
  for (int32_t i = 0; i < kControllerSlots; ++i) {
    const ZString name = ControllerSlotName("MCmpe", i + 1);
    StoreSwitch(context, ZHashedName(name), MIDIControllerSlotMPE[i], 0);
  }
}

void ZPluginSettings::StoreState(const ZStoreContext& context, ZPluginSettingsHost& host) {
  if (Option.CompactState) {
    StoreMultiParameterValues(context, host);
  } else {
    host.StoreFull(context);
  }
}

void ZPluginSettings::StoreMultiParameterValues(const ZStoreContext& context, ZPluginSettingsHost& host) {
  static const ZString kItem("MP");
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();
  // Tested before anything is read, so a document without the macro buffer goes whole to the full
  // store.
  if (!saving && !node.HasSubItem(kItem)) {
    host.StoreFull(context);
    return;
  }
  const ZStoreContext marked = WithKeyMarker(context);
  const bool preset = node.IsPresetDocument();
  // A preset therefore leaves channel mode, bypass, oversampling and controller slots alone; the
  // instance settings make their own preset check.
  if (!preset) StoreSettings(marked, host);
  StoreInstanceSettings(marked, host);

  const int32_t n = host.MultiParameterCount();
  ZDataNode* item = node.ProvideSubItem(kItem);
  std::vector<double> values(static_cast<size_t>(n > 0 ? n : 0));
  if (saving) {
    // Position alone ties a value to its control: three controls give 24 bytes, and a changed
    // control order would hand values to the wrong ones.
    for (int32_t i = 0; i < n; ++i) values[i] = host.MultiParameterValue(i);
    item->SetBinaryValue(values.data(), static_cast<int64_t>(values.size() * sizeof(double)), true);
    return;
  }
  // Fewer than n doubles raise "Value doesn't have correct format."; more are ignored.
  if (n > 0) item->GetBinaryValue(values.data(), static_cast<int32_t>(values.size() * sizeof(double)), true, 0);
  std::vector<uint8_t> takesPart(values.size());
  for (int32_t i = 0; i < n; ++i) {
    // Kept so that the passes below work on the same controls; one that takes no part keeps its
    // value, though its double still sits in the buffer.
    takesPart[i] = host.MultiParameterTakesPart(i, preset) ? 1 : 0;
    if (takesPart[i]) host.LoadMultiParameterValue(i, values[i]);
  }
  // Republishing waits until the values are loaded, so what reacts to one control finds the others
  // already in place. Controls that drive others are left out of this pass and the next.
  for (int32_t i = 0; i < n; ++i)
    if (takesPart[i] && !host.MultiParameterControlsOthers(i)) host.RepublishMultiParameter(i);
  for (int32_t i = 0; i < n; ++i)
    if (takesPart[i] && !host.MultiParameterControlsOthers(i)) host.ApplyMultiParameterLinks(i);
  host.RequestJumpRamps();
  host.Setup();
}
