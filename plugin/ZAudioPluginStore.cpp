// The plug-in's whole state on a settings node, in either direction: the
// parameters, the processing settings, the macro controls and modulators
// (settings first, values after the links are resolved), the controllers,
// the arpeggiator, the parameter lock and the instance settings.
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "modulation/ZMIDIControllerState.h"
#include "modulation/ZMIDINoteControllerState.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZParameter.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterLock.h"
#include "plugin/ZStoreKeys.h"
#include "plugin/ZStoreRefusal.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreValues.h"

namespace {

constexpr int32_t kStateVersion = 66816;

const ZHashedName kVersionKey("Version");
const ZHashedName kDoNotLoadKey("DoNotLoadFromPresets");

// Runs one section of the store; a damaged section must not stop the rest
// of the state from loading. A document that the settings loader refuses
// is no damage but a refusal of the whole state: it goes on to the caller.
template <typename F>
void Guarded(const char* section, F&& body) {
  try {
    body();
  } catch (const ZException& e) {
    if (e.Code() == zplugin::kRefusedDocument) throw;
  } catch (...) {
    ZReportSystemException(section);
  }
}

ZStoreContext SubContext(const ZStoreContext& context, ZDataNode* node) {
  ZStoreContext sub;
  sub.flags = static_cast<uint8_t>(context.flags & (ZStoreContext::kSaving | ZStoreContext::kHashPrefix));
  sub.node = node;
  return sub;
}

ZStoreContext WritingContext(ZDataNode* node) {
  ZStoreContext sub;
  sub.flags = ZStoreContext::kSaving;
  sub.node = node;
  return sub;
}

ZString SubObjectItemName(const char* stem, int32_t i) {
  ZFormatter text(ZString("{0}{1}"));
  text.AddString(ZString(stem)).AddInteger(i);
  return text.Result();
}

bool IsEmptyNode(const ZDataNode& node) {
  return node.Attributes().First() == nullptr && node.SubItems().First() == nullptr;
}

void RemoveWhenEmpty(ZDataNode* node) {
  if (node != nullptr && IsEmptyNode(*node)) node->RemoveAndDelete();
}

// The settings' view of the plug-in.
class ZStoreSettingsHost final : public ZPluginSettingsHost {
 public:
  explicit ZStoreSettingsHost(ZAudioPlugin& plugin) : plugin_(plugin) {
    const ZPluginSharedState& shared = *plugin_.SharedState;
    settings_.MaxLFOBlockSize = shared.maxLFOBlockSize;
    settings_.MaxLFOBlockSizeOffline = shared.maxLFOBlockSizeOffline;
    settings_.Sinc = shared.sinc ? 1 : 0;
    settings_.SynchronizePhase = shared.synchronizePhase ? 1 : 0;
  }
  // What a read changed goes back to the shared record, also after an error.
  ~ZStoreSettingsHost() {
    ZPluginSharedState& shared = *plugin_.SharedState;
    shared.maxLFOBlockSize = settings_.MaxLFOBlockSize;
    shared.maxLFOBlockSizeOffline = settings_.MaxLFOBlockSizeOffline;
    shared.sinc = settings_.Sinc != 0;
    shared.synchronizePhase = settings_.SynchronizePhase != 0;
  }
  ZStoreSettingsHost(const ZStoreSettingsHost&) = delete;
  ZStoreSettingsHost& operator=(const ZStoreSettingsHost&) = delete;

  bool IsChildPlugin() const override { return plugin_.IsChild; }
  int32_t GetMaxChannels() const override { return plugin_.MaxChannels; }
  bool HasInputBus() const override { return plugin_.InputBuses() > 0; }
  bool SubObjectsCreated() const override { return plugin_.SubObjectsCreated; }
  ZSharedPluginSettings& SharedSettings() override { return settings_; }
  bool GetBypass() const override { return plugin_.Bypass.IsOn(); }
  void SetBypassDirect(bool on) override { plugin_.Bypass.SetNormalized(on ? 1.0 : 0.0); }
  int32_t GetOversamplingIndex(bool offline) const override {
    return offline ? plugin_.OversamplingOffline.Get() : plugin_.OversamplingNormal.Get();
  }
  void SetOversamplingIndex(bool offline, int32_t index) override {
    ZListParameter& list = offline ? plugin_.OversamplingOffline : plugin_.OversamplingNormal;
    list.Value().SelectItem(index);
    list.Clamp();
  }
  bool GetHQOversampling() const override { return plugin_.HQOversampling.IsOn(); }
  void SetHQOversamplingDirect(bool on) override { plugin_.HQOversampling.SetNormalized(on ? 1.0 : 0.0); }
  void UpdateOversamplingFactor() override { plugin_.UpdateOversamplingFactor(); }
  void StoreFull(const ZStoreContext& context) override { plugin_.Store(context); }
  int32_t MultiParameterCount() const override { return static_cast<int32_t>(plugin_.MultiParameterList.size()); }
  // What the save writes: a host value on its way to the macro's "Value".
  double MultiParameterValue(int32_t i) const override { return At(i).SavedValue(); }
  bool MultiParameterTakesPart(int32_t i, bool preset) const override { return At(i).TakesPartInLoad(preset); }
  void LoadMultiParameterValue(int32_t i, double v) override { At(i).LoadValue(v); }
  bool MultiParameterControlsOthers(int32_t i) const override { return At(i).ControlsOtherMultiParameters(); }
  void RepublishMultiParameter(int32_t i) override { At(i).Republish(); }
  void ApplyMultiParameterLinks(int32_t i) override { At(i).ApplyToLinks(false, true); }
  void RequestJumpRamps() override { plugin_.RequestRampReset(); }
  void Setup() override { plugin_.Setup(); }

 private:
  ZPluginSubObject& At(int32_t i) const { return *plugin_.MultiParameterList[static_cast<size_t>(i)]; }

  ZAudioPlugin& plugin_;
  ZSharedPluginSettings settings_;
};

}  // namespace

ZParameterLock* ZAudioPlugin::GetParameterLock() const {
  return dynamic_cast<ZParameterLock*>(ParameterLockObject.get());
}

void ZAudioPlugin::StoreState(const ZStoreContext& context) {
  ZStoreSettingsHost host(*this);
  Settings.StoreState(context, host);
}

void ZAudioPlugin::StoreSettings(const ZStoreContext& context) {
  ZStoreSettingsHost host(*this);
  Settings.StoreSettings(context, host);
}

void ZAudioPlugin::StoreInstanceSettings(const ZStoreContext& context) {
  ZStoreSettingsHost host(*this);
  Settings.StoreInstanceSettings(context, host);
}

void ZAudioPlugin::PrepareLoad(const ZStoreContext& context) {
  if (context.IsSaving()) return;
  for (const auto& object : MultiParameterList) object->ClearLinks();
  for (const auto& object : ModulatorList) object->ClearLinks();
  const bool keepControllers = context.node->IsPresetDocument() && ControllersDoNotLoadFromPresets;
  if (!keepControllers)
    for (const auto& object : MIDIControllers) object->ResetToDefaults();
  for (const auto& object : NoteControllers) object->ResetToDefaults();
}

void ZAudioPlugin::Store(const ZStoreContext& target) {
  ZDataNode& node = *target.node;
  const bool writing = target.IsSaving();
  ZStoreContext context = target;
  StoreIdMarker(context);

  for (ZParameterBase* parameter : OwnParameters())
    if (parameter->IsStored()) parameter->Store(context, false);

  PrepareLoad(context);

  if (!Lightweight) {
    if (writing) {
      node.SetAttribute(kVersionKey, ZVariant(kStateVersion));
    } else {
      SharedState->loadedVersion = node.HasAttribute(kVersionKey) ? node.GetAttribute().GetInt32() : 0;
    }
  }

  const bool preset = node.IsPresetDocument();
  if (!preset) StoreSettings(context);

  if (!Lightweight) {
    if (!MultiParameterList.empty())
      Guarded("ZAudioPlugin::StoreMultiParameters settings", [&] { StoreMultiParameterPass(context, false); });
    if (!ModulatorList.empty()) Guarded("ZAudioPlugin::StoreLFO settings", [&] { StoreModulatorPass(context, false); });

    if (!writing) {
      LoadHook();
      ZPluginEventPayload payload{nullptr, this, nullptr, nullptr};
      if (RecreateParameterObjects()) OnLinksChanging.ExecuteImmediately(&payload);
      ReindexParameters(false);
      OnLinksChanged.ExecuteImmediately(&payload);
    }

    if (!MultiParameterList.empty())
      Guarded("ZAudioPlugin::StoreMultiParameters parameters", [&] { StoreMultiParameterPass(context, true); });
    if (!ModulatorList.empty())
      Guarded("ZAudioPlugin::StoreLFO parameters", [&] { StoreModulatorPass(context, true); });

    StoreControllers(context);
    if (OwnArpeggiator) {
      Guarded("ZAudioPlugin::StoreArp", [&] {
        ZDataNode* item = node.ProvideSubItem(ZString("Arp"));
        OwnArpeggiator->Store(SubContext(context, item));
        RemoveWhenEmpty(item);
      });
    }
    if (ZParameterLock* lock = GetParameterLock()) {
      Guarded("ZAudioPlugin::StoreParamLock", [&] {
        if (!writing && preset) {
          // The locks of the current state survive a preset.
          lock->ResolveLinks();
          return;
        }
        ZDataNode* item = node.ProvideSubItem(ZString("ParamLock"));
        lock->Store(SubContext(context, item));
        RemoveWhenEmpty(item);
      });
    }
  }

  StoreInstanceSettings(context);

  if (!writing) {
    RequestRampReset();
    Setup();
  }
}

namespace {

// One walk over a list of sub-objects stored as indexed items: the settings,
// or (values) the parameter values. An object is written when `worth` says
// so; an object without its item in a read document is reset.
void StoreSubObjectItems(const ZStoreContext& context, ZDataNode* list,
                         std::vector<std::unique_ptr<ZPluginSubObject>>& objects, const char* itemName,
                         bool (ZPluginSubObject::*worth)() const, bool values) {
  const bool writing = context.IsSaving();
  for (size_t i = 0; i < objects.size(); ++i) {
    ZPluginSubObject& object = *objects[i];
    const ZString name = SubObjectItemName(itemName, static_cast<int32_t>(i));
    if (writing) {
      if (!(object.*worth)()) continue;
      const ZStoreContext sub = WritingContext(list->ProvideSubItem(name));
      values ? object.StoreParameters(sub) : object.StoreSettings(sub);
    } else if (list->HasSubItem(name)) {
      const ZStoreContext sub = SubContext(context, list->GetSubItem());
      values ? object.StoreParameters(sub) : object.StoreSettings(sub);
    } else {
      object.ResetToDefaults();
    }
  }
}

}  // namespace

void ZAudioPlugin::StoreMultiParameterPass(const ZStoreContext& context, bool values) {
  ZDataNode* list = context.node->ProvideSubItem(ZString("MultiParameters"));
  StoreSubObjectItems(context, list, MultiParameterList, "MultiParameter", &ZPluginSubObject::IsWorthStoring, values);
  if (values) RemoveWhenEmpty(list);
}

void ZAudioPlugin::StoreModulatorPass(const ZStoreContext& context, bool values) {
  const bool writing = context.IsSaving();
  ZDataNode* list = context.node->ProvideSubItem(ZString("LFOs"));
  StoreSubObjectItems(context, list, ModulatorList, "LFO", &ZPluginSubObject::HasValidLinkTarget, values);
  if (writing) {
    if (!ModulatorsEnabled) list->SetAttribute(zplugin::kEnabledKey, ZVariant(static_cast<int8_t>(0)));
  } else {
    ModulatorsEnabled = list->HasAttribute(zplugin::kEnabledKey) ? list->GetAttribute().GetBool() : true;
  }
  RemoveWhenEmpty(list);
}

namespace {

const ZHashedName kControllersEnabledKey("ControllersEnabled");
const ZHashedName kNoteControllersEnabledKey("NoteControllersEnabled");
const ZHashedName kSingleChannelKey("SingleChannel");

// The target name of a MIDI learn object, or null for another sub-object.
const ZString* LearnedTargetName(ZPluginSubObject& object) {
  if (ZMIDIControllerState* c = object.AsMIDIController()) return &c->ParameterName;
  if (ZMIDINoteControllerState* n = object.AsNoteController()) return &n->ParameterName;
  return nullptr;
}

// Every controller of a list under "<item><i>". Saving writes the bound
// ones (a bound note controller that is off leaves its empty item: it
// loads back unbound); other sub-objects are written when they leave
// something. Loading reads the items present; the others were reset
// before the load began (PrepareLoad).
void StoreControllerList(const ZStoreContext& context, std::vector<std::unique_ptr<ZPluginSubObject>>& list,
                         const char* item) {
  ZDataNode& node = *context.node;
  for (size_t i = 0; i < list.size(); ++i) {
    ZPluginSubObject& object = *list[i];
    const ZString name = SubObjectItemName(item, static_cast<int32_t>(i));
    if (context.IsSaving()) {
      const ZString* target = LearnedTargetName(object);
      if (target != nullptr && target->IsEmpty()) continue;
      ZDataNode* sub = node.ProvideSubItem(name);
      object.Store(WritingContext(sub));
      if (target == nullptr) RemoveWhenEmpty(sub);
    } else if (node.HasSubItem(name)) {
      object.Store(SubContext(context, node.GetSubItem()));
    }
  }
}

}  // namespace

// The switches on the plug-in's node (each written only by a plug-in with
// controllers of its kind, so that the documents of plug-ins without any
// stay as they were), then the "Controllers" node with its two switches and
// the "NoteControllers" node; an empty node is removed. A preset under
// DoNotLoadFromPresets leaves the MIDI controllers and their switches
// alone: only their targets are looked up again.
void ZAudioPlugin::StoreControllers(const ZStoreContext& context) {
  Guarded("ZAudioPlugin::StoreControllers", [&] {
    ZDataNode& node = *context.node;
    const bool saving = context.IsSaving();
    if (!saving || !NoteControllers.empty())
      StoreBool(context, kNoteControllersEnabledKey, NoteControllersEnabled, false);
    const bool keep = !saving && node.IsPresetDocument() && ControllersDoNotLoadFromPresets;
    if (keep) {
      for (const auto& object : MIDIControllers) object->ResolveLinks(*this);
    } else {
      if (!saving || !MIDIControllers.empty()) StoreBool(context, kControllersEnabledKey, ControllersEnabled, true);
      // The switch's earlier place, the plug-in's node, gives a load its
      // value when the "Controllers" node has none.
      const bool earlierPlace = !saving && node.HasAttribute(kDoNotLoadKey) && node.GetAttribute().GetBool();
      bool doNotLoad = saving ? ControllersDoNotLoadFromPresets : earlierPlace;
      if (!MIDIControllers.empty()) {
        ZDataNode* list = node.ProvideSubItem(ZString("Controllers"));
        const ZStoreContext sub = SubContext(context, list);
        StoreControllerList(sub, MIDIControllers, "Controller");
        StoreBool(sub, kDoNotLoadKey, doNotLoad, earlierPlace);
        StoreBool(sub, kSingleChannelKey, SingleChannel, true);
        RemoveWhenEmpty(list);
      }
      if (!saving) ControllersDoNotLoadFromPresets = doNotLoad;
    }
    if (!NoteControllers.empty()) {
      ZDataNode* list = node.ProvideSubItem(ZString("NoteControllers"));
      StoreControllerList(SubContext(context, list), NoteControllers, "NoteController");
      RemoveWhenEmpty(list);
    }
  });
}
